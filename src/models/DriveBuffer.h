#pragma once

#include "models/DriveDevices.h"

// Emitter-follower buffer of the drive pedal: the transistor's emitter
// voltage (from the emitter-follower table) minus its rest value, followed by
// a first-order RC high-pass at the output.
struct BufferStage
{
    double bias = 0.0;           // DC base voltage
    double restLevel = 0.0;      // emitter voltage at the bias point
    double k = 0.0;              // high-pass coefficient fs*C / (fs*C + G)
    double previousInput = 0.0;  // u[n-1], de-biased emitter voltage
    double previousOutput = 0.0; // y[n-1]
};

// Sets bias, rest level and the high-pass coefficient for coupling capacitance
// `capacitance` and load conductance `conductance` at rate `rate` (0 gives the
// rest-point coefficient k = 0). Previous values are kept.
void configureBuffer(BufferStage& stage, double capacitance, double conductance, double rate);

// De-biased emitter voltage for signal x, before the high-pass.
inline double emitterSwing(const BufferStage& stage, double x) noexcept
{
    return emitterFollower(x + stage.bias).value - stage.restLevel;
}

inline double processBuffer(BufferStage& stage, double x) noexcept
{
    const double u = emitterSwing(stage, x);
    const double y = stage.k * (stage.previousOutput + u - stage.previousInput);
    stage.previousInput = u;
    stage.previousOutput = y;
    return y;
}
