/*
 * Builds the tone amplifier's nodal admittance matrix for one Tone position and rate and
 * factorises it in place, so processToneStage needs only forward and back substitution per sample.
 * configureToneStage must run before any sample and again after each change of tone, components or
 * rate; clearToneStage zeroes only the stored node voltages and leaves the factors as they are.
 */
#include "models/DriveToneStage.h"

namespace
{
constexpr double potConductance = 1.0 / 20000.0; // 20 kOhm linear Tone pot
constexpr double opAmpInputConductance = 2e-7;
constexpr double opAmpGain = 300000.0;
constexpr double opAmpOutputConductance = 0.1;
constexpr double upperOutputLimit = 2.4;
constexpr double lowerOutputLimit = -2.6;
constexpr double restPivot = 1e-12;

enum Node
{
    T0, // non-inverting input
    T1, // inverting input
    T2, // op-amp output
    T3, // Tone wiper
    T4, // wiper leg junction
};

using Matrix = double[ToneStage::nodes][ToneStage::nodes];

// Stamps an admittance between a and b: it is added on both diagonals and subtracted from both
// cross entries.
void stampBetween(Matrix& m, int a, int b, double admittance)
{
    m[a][a] += admittance;
    m[b][b] += admittance;
    m[a][b] -= admittance;
    m[b][a] -= admittance;
}
}

void configureToneStage(ToneStage& stage, const ToneComponents& components, double tone, double rate)
{
    constexpr int n = ToneStage::nodes;
    stage.inputConductance = components.seriesConductance;
    stage.shuntCompanion = rate * components.shuntCapacitance;
    stage.feedbackCompanion = rate * components.feedbackCapacitance;
    stage.wiperCompanion = rate * components.wiperCapacitance;
    stage.upperLimit = upperOutputLimit;
    stage.lowerLimit = lowerOutputLimit;

    Matrix& m = stage.factors;
    for (auto& row : m)
        for (double& entry : row)
            entry = 0.0;

    m[T0][T0] += components.seriesConductance + components.shuntConductance + stage.shuntCompanion;
    stampBetween(m, T0, T1, opAmpInputConductance);
    // The pot's two legs get G/tone and G/(1 - tone); tone 0.25 gives 2e-4 S between T0 and T3 and
    // 1/15000 S between T3 and T1, and tone 0 or 1 would divide by zero.
    stampBetween(m, T0, T3, potConductance / tone);
    stampBetween(m, T3, T1, potConductance / (1.0 - tone));
    stampBetween(m, T3, T4, stage.wiperCompanion);
    m[T4][T4] += components.wiperConductance;
    stampBetween(m, T1, T2, components.feedbackConductance + stage.feedbackCompanion);
    // Op-amp output: current 0.1 * (A * (V0 - V1) - V2) flows into T2.
    m[T2][T0] -= opAmpOutputConductance * opAmpGain;
    m[T2][T1] += opAmpOutputConductance * opAmpGain;
    m[T2][T2] += opAmpOutputConductance;

    // Doolittle elimination in fixed node order, no pivoting.
    const bool atRest = rate == 0.0;
    for (int k = 0; k < n; ++k)
    {
        // Only at rate 0 is an exactly-zero pivot replaced, so its reciprocal stays finite.
        if (atRest && m[k][k] == 0.0)
            m[k][k] = restPivot;
        stage.inversePivot[k] = 1.0 / m[k][k];
        for (int i = k + 1; i < n; ++i)
        {
            // The multiplier overwrites the eliminated entry, building the unit lower triangle in
            // place; the updates touch only columns past k, so row k's upper part is left as U.
            m[i][k] *= stage.inversePivot[k];
            for (int j = k + 1; j < n; ++j)
                m[i][j] -= m[i][k] * m[k][j];
        }
    }
}

void clearToneStage(ToneStage& stage)
{
    for (double& voltage : stage.v)
        voltage = 0.0;
}
