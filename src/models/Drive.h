#pragma once

#include "models/DriveBuffer.h"
#include "models/DriveClipStage.h"
#include "models/DriveToneStage.h"

// The overdrive pedal: input buffer, clipping amplifier, tone amplifier and
// output buffer, solved per sample at the model rate.

enum class DriveModel : int
{
    TS = 0,
    SD = 1,
};

struct DriveState
{
    BufferStage inputBuffer;
    BufferStage outputBuffer;
    ClipStage clipStage;
    ToneStage toneStage;
    double modelGain = 1.0;
};

// Derives every coefficient of one state for `model` at `rate` (the model
// sample rate). gain and tone are pot positions in 0.001 ... 0.999. With
// reset, the state is first put at the circuit's rest point (solved with the
// capacitors open); without it, every node voltage and previous value is kept.
void configureDrive(DriveState& state, DriveModel model, double gain, double tone, double rate, bool reset);

// False once any node voltage or previous value has become NaN or infinite;
// such a state only recovers through a reset.
bool driveStateIsFinite(const DriveState& state);

// One sample through input buffer, clipper, tone stage and output buffer. The
// caller multiplies by state.modelGain and the drive level.
inline double processDrive(DriveState& state, double x)
{
    const double buffered = processBuffer(state.inputBuffer, x);
    const double clipped = processClipStage(state.clipStage, buffered);
    const double toned = processToneStage(state.toneStage, clipped);
    return processBuffer(state.outputBuffer, toned);
}
