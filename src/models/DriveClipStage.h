#pragma once

// Clipping amplifier of the drive pedal: an op-amp macro-model (internal node
// N0 with its pole, transconductance input stage, 50 Ohm output stage and
// rail-clamp diodes) with the Gain resistor, an optional feedback capacitor
// and two anti-parallel clipping diodes between its inverting input N2 and
// output N3. N1 is the non-inverting input, N4 the junction of the ground leg
// (capacitor from N2, resistor to ground); N4 is eliminated, leaving four
// unknowns V0 ... V3 solved by Newton's method every sample.

// The parts that differ between the pedal models and with the Gain control.
struct ClipComponents
{
    double feedbackConductance = 0.0; // fixed resistor plus the Gain pot section
    double feedbackCapacitance = 0.0;
    double diodeBScale = 1.0;         // voltage scale of the diode conducting on V3 > V2
};

struct ClipStage
{
    double feedbackConductance = 0.0;
    double diodeAScale = 1.0;
    double diodeBScale = 1.0;
    double upperRail = 0.0;
    double lowerRail = 0.0;
    double transconductance = 0.0;     // op-amp input stage gm
    double outputConductance = 0.0;    // op-amp output stage, N0 -> N3

    // Constant part of the reduced network at the current rate.
    double poleAdmittance = 0.0;       // N0 diagonal: G0 + fs*C0
    double inverseInputDiagonal = 0.0; // 1 / N1 diagonal
    double inputConductance = 0.0;     // op-amp input resistance, N1-N2
    double invertingDiagonal = 0.0;    // N2 diagonal with N1 already eliminated
    double feedbackAdmittance = 0.0;   // Gain resistor plus fs*feedback capacitor, N2-N3

    // Capacitor companions for the history currents.
    double poleCompanion = 0.0;        // fs*C0
    double inputCompanion = 0.0;       // fs*input coupling capacitor
    double feedbackCompanion = 0.0;    // fs*feedback capacitor
    double groundLegAdmittance = 0.0;  // ground leg seen from N2 once N4 is eliminated
    double groundLegRecovery = 0.0;    // fs*C / (fs*C + G) of the ground leg, to recover V4

    double v[5] = {};                  // node voltages of the previous sample
    double previousInput = 0.0;
    int lastIterationCount = 0;        // Newton iterations used by the last sample
};

// Stamps the network for `components` at `rate` (0 = capacitors open).
// Node voltages and the previous input are kept.
void configureClipStage(ClipStage& stage, const ClipComponents& components, double rate);

// Puts every node voltage and the previous input to zero.
void clearClipStage(ClipStage& stage);

// Advances the stage by one sample of input u (the input buffer's output) and
// returns the op-amp output V3.
double processClipStage(ClipStage& stage, double u);
