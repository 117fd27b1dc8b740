/*
 * Configures a drive pedal state from one of two circuit records and checks it for non-finite
 * values. configureDrive picks the circuit, maps the gain pot through a taper curve into the
 * clipping stage's feedback conductance, optionally settles every stage at rest, then configures
 * all four stages at the model rate. Settling must come first, because it configures at rate 0 and
 * runs one zero sample; the final configureStages then restores the real rate while keeping the
 * rest voltages.
 */
#include "models/Drive.h"

#include "models/AllFinite.h"
#include "models/SegmentTable.h"

#include <iterator>

namespace
{
// One pedal's component values; tsCircuit and sdCircuit differ only in these numbers, and
// configureDrive picks between them.
struct DriveCircuit
{
    double inputBufferCapacitance;
    double inputBufferConductance;
    double outputBufferCapacitance;
    double outputBufferConductance;
    double feedbackFixedResistance; // in series with the Gain pot
    double feedbackPotResistance;   // full travel of the Gain pot
    double feedbackCapacitance;
    double diodeBScale;
    ToneComponents tone;
    double modelGain;
};

constexpr DriveCircuit tsCircuit {
    2e-6, 0.0,
    1e-5, 1e-4,
    51000.0, 500000.0, 5.1e-11, 1.0,
    { 0.001, 1e-4, 2.2e-7, 2.2e-7, 1.0 / 220.0, 0.001, 0.0 },
    1.0,
};

constexpr DriveCircuit sdCircuit {
    1.8e-8, 1e-5,
    1e-6, 1.0 / 101000.0,
    33000.0, 1000000.0, 0.0, 0.5,
    { 1e-4, 0.0, 1.8e-8, 2.7e-8, 1.0 / 470.0, 1e-4, 1e-8 },
    1.3,
};

constexpr int gainTaperCurve = 1;

void configureStages(DriveState& state, const DriveCircuit& circuit, const ClipComponents& clip, double tone,
    double rate)
{
    configureBuffer(state.inputBuffer, circuit.inputBufferCapacitance, circuit.inputBufferConductance, rate);
    configureBuffer(state.outputBuffer, circuit.outputBufferCapacitance, circuit.outputBufferConductance, rate);
    configureToneStage(state.toneStage, circuit.tone, tone, rate);
    configureClipStage(state.clipStage, clip, rate);
}

// Solves the circuit with the capacitors open and zero input, and leaves
// every stage's memory at that point, so silence stays silence.
void settleAtRest(DriveState& state, const DriveCircuit& circuit, const ClipComponents& clip, double tone)
{
    // Configuring at rate 0 treats every capacitor as open, as the rest-point solution needs.
    configureStages(state, circuit, clip, tone, 0.0);
    clearClipStage(state.clipStage);
    clearToneStage(state.toneStage);
    state.inputBuffer.previousInput = state.inputBuffer.previousOutput = 0.0;
    state.outputBuffer.previousInput = state.outputBuffer.previousOutput = 0.0;

    // Zero input runs through clipper then tone stage so each stage's memory holds its rest
    // voltage, and the tone stage starts from the clipper's rest output.
    const double clipRest = processClipStage(state.clipStage, 0.0);
    const double toneRest = processToneStage(state.toneStage, clipRest);
    // At rate 0 the buffers' high-pass passes nothing; these calls only
    // record the rest voltages as their previous inputs.
    processBuffer(state.outputBuffer, toneRest);
    processBuffer(state.inputBuffer, 0.0);
}
}

void configureDrive(DriveState& state, DriveModel model, double gain, double tone, double rate, bool reset)
{
    const DriveCircuit& circuit = model == DriveModel::SD ? sdCircuit : tsCircuit;
    const double taper = evaluateSegment(taperCurve(gainTaperCurve), gain).value;

    ClipComponents clip;
    // Gain sets the feedback resistance as the fixed part plus the pot's travel scaled by the
    // taper value t: for TS, t = 0 gives 1/51000 and t = 0.5 gives 1/301000.
    clip.feedbackConductance = 1.0 / (circuit.feedbackFixedResistance + circuit.feedbackPotResistance * taper);
    clip.feedbackCapacitance = circuit.feedbackCapacitance;
    clip.diodeBScale = circuit.diodeBScale;

    if (reset)
        settleAtRest(state, circuit, clip, tone);
    configureStages(state, circuit, clip, tone, rate);
    // The caller multiplies each drive sample by this: 1.0 for TS, 1.3 for SD.
    state.modelGain = circuit.modelGain;
}

bool driveStateIsFinite(const DriveState& state)
{
    // The buffers' previous values and the clipper's previous input are gathered here, while the
    // stages' node-voltage arrays are checked whole; a single NaN or infinity gives false, and
    // only a reset recovers the state.
    const double buffers[] = { state.inputBuffer.previousInput, state.inputBuffer.previousOutput,
                               state.outputBuffer.previousInput, state.outputBuffer.previousOutput,
                               state.clipStage.previousInput };
    return allFinite(buffers, std::size(buffers)) && allFinite(state.clipStage.v, std::size(state.clipStage.v))
           && allFinite(state.toneStage.v, std::size(state.toneStage.v));
}
