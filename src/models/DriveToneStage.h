#pragma once

// Tone amplifier of the drive pedal: a non-inverting op-amp stage whose
// input T0 is fed from the clipper through a series resistor and shunted to
// ground, with the Tone potentiometer between T0 and the inverting input T1,
// its wiper T3 going to ground through a capacitor (to junction T4) and a
// resistor. T2 is the op-amp output. The network is linear, so its matrix is
// factorised once per update and each sample costs one substitution.

struct ToneComponents
{
    double seriesConductance = 0.0;   // clipper output to T0
    double shuntConductance = 0.0;    // T0 to ground
    double shuntCapacitance = 0.0;    // T0 to ground
    double wiperCapacitance = 0.0;    // T3-T4
    double wiperConductance = 0.0;    // T4 to ground
    double feedbackConductance = 0.0; // T1-T2
    double feedbackCapacitance = 0.0; // T1-T2
};

struct ToneStage
{
    static constexpr int nodes = 5;

    // LU factors in place: unit lower triangle below the diagonal, upper
    // triangle above it; the diagonal is kept as reciprocal pivots.
    double factors[nodes][nodes] = {};
    double inversePivot[nodes] = {};

    double inputConductance = 0.0;   // series input conductance
    double shuntCompanion = 0.0;     // fs * shunt capacitor
    double feedbackCompanion = 0.0;  // fs * feedback capacitor
    double wiperCompanion = 0.0;     // fs * wiper capacitor

    double upperLimit = 0.0;
    double lowerLimit = 0.0;

    double v[nodes] = {};            // node voltages of the previous sample
};

// Stamps and factorises the network for Tone position `tone` (0.001 ... 0.999)
// at `rate`. At rate 0 (capacitors open) an exactly-zero pivot is replaced
// by 1e-12. Node voltages are kept.
void configureToneStage(ToneStage& stage, const ToneComponents& components, double tone, double rate);

void clearToneStage(ToneStage& stage);

// Advances the stage by one sample of the clipper output and returns the op-amp
// output limited to the stage's output range; the stored voltage is not limited.
inline double processToneStage(ToneStage& stage, double input) noexcept
{
    constexpr int n = ToneStage::nodes;
    double* v = stage.v;
    const double feedbackHistory = stage.feedbackCompanion * (v[1] - v[2]);
    const double wiperHistory = stage.wiperCompanion * (v[3] - v[4]);
    double x[n] = {
        stage.inputConductance * input + stage.shuntCompanion * v[0],
        feedbackHistory,
        -feedbackHistory,
        wiperHistory,
        -wiperHistory,
    };

    for (int i = 1; i < n; ++i)
        for (int j = 0; j < i; ++j)
            x[i] -= stage.factors[i][j] * x[j];
    for (int i = n - 1; i >= 0; --i)
    {
        for (int j = i + 1; j < n; ++j)
            x[i] -= stage.factors[i][j] * x[j];
        x[i] *= stage.inversePivot[i];
    }

    for (int i = 0; i < n; ++i)
        v[i] = x[i];

    const double out = v[2];
    if (out < stage.lowerLimit)
        return stage.lowerLimit;
    return out < stage.upperLimit ? out : stage.upperLimit;
}
