// Output tubes of the power amp: the push and pull plate currents versus
// differential grid drive, and the plate-voltage knee that scales them.
#include "DeviceMath.h"
#include "TableSampling.h"

#include <cmath>

namespace
{
// Plate current of one side of the push-pull pair versus its grid drive.
// Three limits act at once and are joined by a smooth minimum:
//   - above cut-off a power law, k * (softened drive above x0)^exponent,
//     the soft knee of width w standing for the spread of cut-off voltages;
//   - optionally an exponential (remote cut-off) flank, e^(tailLog + tailRate*x),
//     for tubes whose turn-on follows it over a long range;
//   - the plateau where cathode emission and plate voltage limit the current.
// A small leakage floor keeps the table positive at full cut-off. The pull
// side conducts on the opposite drive polarity, hence `direction`.
struct TubeCurrentLaw
{
    double direction;
    double leakage;
    bool hasExponentialFlank;
    double flankLog;
    double flankRate;
    double powerLog;
    double cutoff;
    double kneeWidth;
    double exponent;
    double sharpness;
    double plateau;

    double operator()(double drive) const
    {
        const double x = direction * drive;
        const double powerLaw = powerLog + exponent * std::log(kneeWidth * softplus((x - cutoff) / kneeWidth));
        const double limitedLog = hasExponentialFlank
            ? smoothMinimumOfLogs({ powerLaw, flankLog + flankRate * x, std::log(plateau) }, sharpness)
            : smoothMinimumOfLogs({ powerLaw, std::log(plateau) }, sharpness);
        return leakage + std::exp(limitedLog);
    }
};

// Fitted to the tubes' bias points (36 mA at drive 15.525 push / 14.837 pull
// for the EL34, 45 mA at 2.3201 / 0.36886 for the 6L6) and their flanks and
// plateaus. Fields: direction, leakage, hasExponentialFlank, flankLog,
// flankRate, powerLog, cutoff, kneeWidth, exponent, sharpness, plateau.
constexpr TubeCurrentLaw el34Push = { +1.0, 1e-7, false, 0.0, 0.0,
    -2.3061609998784762, 15.303780537381767, 0.6196034375198209, 1.7071899608566357, 12.0, 0.4599999317725095 };
constexpr TubeCurrentLaw el34Pull = { -1.0, 1e-6, false, 0.0, 0.0,
    -9.340797782333937, -17.905138830918258, 0.5081092550486398, 5.363048166004975, 8.0, 0.46499900005601164 };
constexpr TubeCurrentLaw tube6L6Push = { +1.0, 1e-7, false, 0.0, 0.0,
    -2.2819617171821878, 2.3302062885361567, 0.7527071476960787, 1.2407798198212938, 17.0, 0.2791865664700527 };
constexpr TubeCurrentLaw tube6L6Pull = { -1.0, 1e-7, true, -2.572872781929389, 1.4319868960090218,
    10.423649702690568, 27.447355259826516, 2.813338290835382, 1.5, 20.0, 0.28312583598992636 };

// Plate-voltage knee: the factor by which a falling plate voltage cuts the
// current, odd and falling with limits +-pi/2 (the table's input is the
// plate voltage times a negative factor, so a high plate voltage reads the
// +pi/2 plateau).
double plateKnee(double x)
{
    return -0.5 * M_PI * std::tanh(x);
}
} // namespace

GeneratedFile powerTubeTables()
{
    return { "PowerTubeTables.cpp", "PowerTubes.cpp",
             {
                 { "Output-tube plate-voltage knee, -15 .. 15.", "kneeBlock", false, "KneeTable",
                   sampleSegmentBlock(plateKnee, -15.0, domainScale(-15.0, 15.0, 1999), 1999), segmentBlockHeaderSize },
                 { "EL34 push-side plate current versus differential grid drive, -100 .. 100 V.",
                   "el34PushBlock", false, "El34PushCurrentTable",
                   sampleSegmentBlock(el34Push, -100.0, domainScale(-100.0, 100.0, 1999), 1999), segmentBlockHeaderSize },
                 { "EL34 pull-side plate current versus differential grid drive, -100 .. 100 V.",
                   "el34PullBlock", false, "El34PullCurrentTable",
                   sampleSegmentBlock(el34Pull, -100.0, domainScale(-100.0, 100.0, 1999), 1999), segmentBlockHeaderSize },
                 { "6L6 push-side plate current versus differential grid drive, -50 .. 50 V.",
                   "tube6L6PushBlock", false, "Tube6L6PushCurrentTable",
                   sampleSegmentBlock(tube6L6Push, -50.0, domainScale(-50.0, 50.0, 1999), 1999), segmentBlockHeaderSize },
                 { "6L6 pull-side plate current versus differential grid drive, -50 .. 50 V.",
                   "tube6L6PullBlock", false, "Tube6L6PullCurrentTable",
                   sampleSegmentBlock(tube6L6Pull, -50.0, domainScale(-50.0, 50.0, 1999), 1999), segmentBlockHeaderSize },
             } };
}
