// Preamp triode: cathode current versus combined drive Vgk + Vpk / mu, and
// grid current versus grid-to-cathode voltage.
#include "DeviceMath.h"
#include "TableSampling.h"

#include "models/DeviceTables.h"

#include <cmath>

namespace
{
// Cathode current: a power law of exponent ~1.35 above a soft cut-off knee,
// smoothly limited below cut-off by an exponential tail, so the tube is
// fully off (< 1 nA) below a drive of -2 V. Fitted to the rest currents of
// the preamp stages (1.0493 mA at 0.8141, 1.0813 mA at 0.833, 0.4636 mA at
// 0.42) and to the characteristic from 0.42 uA at -1 to 30.6 mA at 10.
constexpr double tailLog = -7.024756839491362;
constexpr double tailRate = 7.247855880926952;
constexpr double powerLog = -6.604147202659115;
constexpr double cutoff = -0.013414187289789202;
constexpr double kneeWidth = 0.2741914194613043;
constexpr double exponent = 1.3531445720088244;
constexpr double blendSharpness = 0.7274476904390819;

double cathodeCurrent(double drive)
{
    const double powerLaw = powerLog + exponent * std::log(kneeWidth * softplus((drive - cutoff) / kneeWidth));
    return std::exp(smoothMinimumOfLogs({ powerLaw, tailLog + tailRate * drive }, blendSharpness));
}

// Grid current: the grid-cathode diode, I = I0 exp((Vgk - Rs I) / nVt), with
// its contact potential folded into I0 and the series resistance of the
// space charge, over a leakage floor of 39.17 nA.
constexpr double gridLeakage = 3.917e-8;
constexpr double gridDiodeLogCurrent = -10.907841793865774;   // ln I0 at Vgk = 0
constexpr double gridThermalVoltage = 0.07243659563953005;
constexpr double gridSeriesResistance = 2397.5418994971033;

double gridCurrent(double vgk)
{
    // Solve for ln I: ln I - ln I0 - (Vgk - Rs I) / nVt rises with ln I.
    const auto mismatch = [vgk](double logCurrent) {
        return logCurrent - gridDiodeLogCurrent - (vgk - gridSeriesResistance * std::exp(logCurrent)) / gridThermalVoltage;
    };
    // Without the series drop ln I would reach ln I0 + Vgk / nVt; with it,
    // either ln I < ln I0 or Rs I < Vgk; the margin keeps the upper end's
    // mismatch clear of rounding. Below, the mismatch is at most -1/2.
    const double noSeriesDrop = gridDiodeLogCurrent + vgk / gridThermalVoltage;
    const double upper = 1e-3 + std::fmin(noSeriesDrop, std::fmax(gridDiodeLogCurrent, std::log(std::fmax(vgk, 0.0) / gridSeriesResistance)));
    const double lower = std::fmin(noSeriesDrop - 1.0, std::log(0.5 * gridThermalVoltage / gridSeriesResistance));
    const double logCurrent = solveIncreasing(mismatch, lower, upper);
    return gridLeakage + std::exp(logCurrent);
}
} // namespace

GeneratedFile triodeTables()
{
    return { "TriodeTables.cpp", "Triode.cpp",
             {
                 { "Triode grid current versus Vgk, -4 .. 400 V, (intercept, slope) pairs.",
                   "TriodeGridCurrentPairs", true, "",
                   sampleSegmentPairs(gridCurrent, triodeGridCurrentXmin, static_cast<float>(triodeGridCurrentScale), triodeSegmentCount) },
                 { "Triode cathode current versus Vgk + Vpk * inverseMu, -9 .. 400 V, (intercept, slope) pairs.",
                   "TriodeCathodeCurrentPairs", true, "",
                   sampleSegmentPairs(cathodeCurrent, triodeCathodeCurrentXmin, static_cast<float>(triodeCathodeCurrentScale), triodeSegmentCount) },
             } };
}
