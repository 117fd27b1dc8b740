#include "models/DriveClipStage.h"

#include "models/DriveDevices.h"

#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;

// Op-amp macro-model: open-loop gain, gain-bandwidth, slew parameter and the
// current scale that sets the size of C0 and gm.
constexpr double openLoopGain = 300000.0;
constexpr double gainBandwidth = 3e6;
constexpr double slewParameter = 1.7e6;
constexpr double currentScale = 0.001;
constexpr double poleCapacitance = currentScale / slewParameter;
constexpr double opAmpTransconductance = currentScale * 2.0 * pi * gainBandwidth / slewParameter;
constexpr double poleConductance = 2.0 * pi * (gainBandwidth / openLoopGain) * poleCapacitance;
constexpr double opAmpOutputConductance = 0.02;
constexpr double upperRailVoltage = 2.0;
constexpr double lowerRailVoltage = -1.9;

constexpr double inputCouplingCapacitance = 2e-6;
constexpr double inputBiasConductance = 1.0 / 15000.0;
constexpr double opAmpInputConductance = 2e-7;
constexpr double groundLegCapacitance = 4.7e-8;
constexpr double groundLegConductance = 1.0 / 4700.0;

constexpr int iterationCap = 10;
constexpr double tolerance = 1e-4;
}

void configureClipStage(ClipStage& stage, const ClipComponents& components, double rate)
{
    stage.feedbackConductance = components.feedbackConductance;
    stage.diodeAScale = 1.0;
    stage.diodeBScale = components.diodeBScale;
    stage.upperRail = upperRailVoltage;
    stage.lowerRail = lowerRailVoltage;
    stage.transconductance = opAmpTransconductance;
    stage.outputConductance = opAmpOutputConductance;

    stage.poleCompanion = rate * poleCapacitance;
    stage.inputCompanion = rate * inputCouplingCapacitance;
    stage.feedbackCompanion = rate * components.feedbackCapacitance;

    // The ground leg (capacitor N2-N4, resistor N4-ground) folds into N2 as
    // the series combination of its companion conductance and its resistor.
    const double legCompanion = rate * groundLegCapacitance;
    const double legDiagonal = legCompanion + groundLegConductance;
    stage.groundLegAdmittance = legCompanion * groundLegConductance / legDiagonal;
    stage.groundLegRecovery = legCompanion / legDiagonal;

    stage.poleAdmittance = poleConductance + stage.poleCompanion;
    stage.feedbackAdmittance = components.feedbackConductance + stage.feedbackCompanion;
    const double inputDiagonal = stage.inputCompanion + inputBiasConductance + opAmpInputConductance;
    stage.inverseInputDiagonal = 1.0 / inputDiagonal;
    stage.inputConductance = opAmpInputConductance;
    // N1 couples to N2 only, so its elimination from the N2 row never changes.
    stage.invertingDiagonal = opAmpInputConductance + stage.feedbackAdmittance + stage.groundLegAdmittance
        - opAmpInputConductance * opAmpInputConductance / inputDiagonal;
}

void clearClipStage(ClipStage& stage)
{
    for (double& voltage : stage.v)
        voltage = 0.0;
    stage.previousInput = 0.0;
    stage.lastIterationCount = 0;
}

double processClipStage(ClipStage& stage, double u)
{
    const double* previous = stage.v;
    const double gm = stage.transconductance;
    const double gin = stage.inputConductance;
    const double go = stage.outputConductance;

    // History currents of the capacitors (N4 folded into N2) and the input
    // coupling current; row N2 already has N1 eliminated.
    const double h0 = stage.poleCompanion * previous[0];
    const double h1 = stage.inputCompanion * (u - stage.previousInput + previous[1]);
    const double feedbackHistory = stage.feedbackCompanion * (previous[2] - previous[3]);
    const double h2 = feedbackHistory + stage.groundLegAdmittance * (previous[2] - previous[4])
        + gin * stage.inverseInputDiagonal * h1;
    const double h3 = -feedbackHistory;

    double x0 = previous[0];
    double x1 = previous[1];
    double x2 = previous[2];
    double x3 = previous[3];
    int iteration = 0;
    while (iteration < iterationCap)
    {
        ++iteration;

        // Rail diodes on the internal node: the upper one draws current out
        // of N0, the lower one pushes current into it.
        const SegmentValue upper = diode(x0 - stage.upperRail);
        const SegmentValue lower = diode(stage.lowerRail - x0);
        const double railSlope = upper.slope + lower.slope;
        const double p0 = stage.poleAdmittance + railSlope;
        const double r0 = h0 + railSlope * x0 + lower.value - upper.value;

        // Clipping diodes: A conducts from N2 to N3, B from N3 to N2.
        const double d = x2 - x3;
        const SegmentValue a = diode(stage.diodeAScale * d);
        const SegmentValue b = diode(-stage.diodeBScale * d);
        const double g = a.slope * stage.diodeAScale + b.slope * stage.diodeBScale;
        const double linearised = g * d - (a.value - b.value);

        const double a22 = stage.invertingDiagonal + g;
        const double a23 = -stage.feedbackAdmittance - g;
        double a32 = a23;
        double a33 = stage.feedbackAdmittance + go + g;
        const double r2 = h2 + linearised;
        double r3 = h3 - linearised;

        // Eliminate N0 from row N3 (the output stage is its only link to N0) ...
        const double inverseP0 = 1.0 / p0;
        const double f0 = -go * inverseP0;
        const double a31 = f0 * gm;
        a32 -= f0 * gm;
        r3 -= f0 * r0;
        // ... then N1 ...
        const double f1 = a31 * stage.inverseInputDiagonal;
        a32 += f1 * gin;
        r3 -= f1 * h1;
        // ... then N2, and substitute back.
        const double inverseA22 = 1.0 / a22;
        const double f2 = a32 * inverseA22;
        a33 -= f2 * a23;
        r3 -= f2 * r2;

        const double v3 = r3 / a33;
        const double v2 = (r2 - a23 * v3) * inverseA22;
        const double v1 = (h1 + gin * v2) * stage.inverseInputDiagonal;
        const double v0 = (r0 + gm * (v1 - v2)) * inverseP0;

        const bool converged = std::fabs(v0 - x0) <= tolerance && std::fabs(v1 - x1) <= tolerance
            && std::fabs(v2 - x2) <= tolerance && std::fabs(v3 - x3) <= tolerance;
        x0 = v0;
        x1 = v1;
        x2 = v2;
        x3 = v3;
        if (converged)
            break;
    }

    stage.v[4] = stage.groundLegRecovery * (x2 - previous[2] + previous[4]);
    stage.v[0] = x0;
    stage.v[1] = x1;
    stage.v[2] = x2;
    stage.v[3] = x3;
    stage.previousInput = u;
    stage.lastIterationCount = iteration;
    return x3;
}
