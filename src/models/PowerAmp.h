#pragma once

#include "models/AmpCircuitRecord.h"
#include "models/PowerAmpSettings.h"
#include "models/PowerAmpState.h"

// Push-pull output stage with transformer, loudspeaker load and a feedback
// loop carrying Presence and Depth, solved per sample by a Newton iteration
// over the grid drive, feedback node, both plates and the secondary.

// Copies the circuit values into the state; the record's leakage inductance
// and tube code are replaced by the given ones. Takes effect with the next
// configurePowerAmp.
void loadAmpRecord(PowerAmpState& state, const AmpCircuitRecord& circuit, const SpeakerRecord& speaker, int tubeCode,
                   double leakageInductance);

// Master, Presence and Depth are pot positions 0..1 (clamped to 0.01..0.99
// before their tapers). Re-derives every coefficient for the model rate; with
// reset it also re-solves the tube bias offsets and moves the state to the
// circuit's rest point, otherwise the node voltages carry over.
void configurePowerAmp(PowerAmpState& state, double master, double presence, double depth, double rate, bool reset);

// One sample: x is scaled by stageInputGain and inputTrim, the returned
// secondary voltage by levelGain.
double processPowerAmp(PowerAmpState& state, double x, int iterationCap, double tolerance);

// False once any node voltage or the previous input has become NaN or
// infinite; such a state only recovers through a reset.
bool powerAmpStateIsFinite(const PowerAmpState& state);
