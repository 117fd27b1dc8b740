#include "models/PowerAmp.h"
#include "models/PowerAmpNetworks.h"
#include "models/SegmentTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int tube6L6 = 4;
constexpr int tubeEl34 = 1;
constexpr double pi = 3.14159265358979323846;

// The processor's defaults: Master 30, Presence and Depth 50, Level 100.
PowerAmpState restingAmp(int tubeCode, double rate, double master = 0.3)
{
    PowerAmpState state {};
    state.stageInputGain = 60.0;
    loadAmpRecord(state, powerAmpCircuitRecord, powerAmpSpeakerRecord, tubeCode, leakageInductance(0));
    configurePowerAmp(state, master, 0.5, 0.5, rate, true);
    state.levelGain = applyTaper(1.0, 1);
    return state;
}

double plate1(const PowerAmpState& s) { return s.outputVariables[2]; }
double plate2(const PowerAmpState& s) { return s.outputVariables[3]; }
double secondary(const PowerAmpState& s) { return s.outputVariables[4]; }

struct SineRun
{
    double plateMin = 1e9, plateMax = -1e9;
    double secondaryMin = 1e9, secondaryMax = -1e9;
    double outputMin = 1e9, outputMax = -1e9;
    double meanIterations = 0.0;
    int maxIterations = 0;
};

// Runs `count` samples of a sine from rest; extremes and
// iterations are taken over the samples from `from` on.
SineRun runSine(PowerAmpState& state, double amplitude, double frequency, double rate, int count, int from = 0, int cap = 20)
{
    SineRun run;
    long iterations = 0;
    for (int i = 0; i < count; ++i)
    {
        const double y = processPowerAmp(state, amplitude * std::sin(2.0 * pi * frequency * i / rate), cap, 0.01);
        if (i < from)
            continue;
        run.plateMin = std::min({ run.plateMin, plate1(state), plate2(state) });
        run.plateMax = std::max({ run.plateMax, plate1(state), plate2(state) });
        run.secondaryMin = std::min(run.secondaryMin, secondary(state));
        run.secondaryMax = std::max(run.secondaryMax, secondary(state));
        run.outputMin = std::min(run.outputMin, y);
        run.outputMax = std::max(run.outputMax, y);
        iterations += state.lastIterationCount;
        run.maxIterations = std::max(run.maxIterations, state.lastIterationCount);
    }
    run.meanIterations = static_cast<double>(iterations) / (count - from);
    return run;
}
}

TEST(PowerAmpCircuit, TransformerAndSpeakerValuesFollowTheRecord)
{
    PowerAmpState state {};
    loadAmpRecord(state, powerAmpCircuitRecord, powerAmpSpeakerRecord, tube6L6, leakageInductance(0));
    const OutputTransformer t = deriveOutputTransformer(state.circuit);
    EXPECT_NEAR(t.turnsRatio, 23.452, 5e-4);
    EXPECT_NEAR(t.secondaryInductance, 0.079564, 1e-6);
    EXPECT_NEAR(t.coupling, 0.99982, 5e-6);
    EXPECT_NEAR(t.halfResistance, 2200.0, 1e-9);
    EXPECT_NEAR(t.halfInductance, 10.94, 1e-5);
    EXPECT_DOUBLE_EQ(state.circuit.e[5], 0.0155); // the record's 0.155 is replaced
    EXPECT_EQ(state.circuit.tubeCode, tube6L6);

    const auto& speaker = state.circuit.speaker;
    const double resonance = 1.0 / (2.0 * pi * std::sqrt(speaker[6] * speaker[5]));
    EXPECT_NEAR(resonance, 110.7, 0.05);
}

TEST(PowerAmpCircuit, LeakageValuesAndOutOfRangeIndices)
{
    const double expected[5] = { 0.0155, 0.055, 0.1, 0.1, 0.155 };
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(leakageInductance(i), expected[i]);
    EXPECT_DOUBLE_EQ(leakageInductance(-3), 0.0155);
    EXPECT_DOUBLE_EQ(leakageInductance(200), 0.155);
}

// Rest point after a reset, at two model rates: plate voltage, the split of
// each tube's current between its primary half and its 50 kOhm load, the
// secondary at 0, and a second of silence that stays there.
TEST(PowerAmpRestPoint, PlatesCurrentsAndSilence)
{
    struct Case
    {
        int tube;
        double rate;
        double plate; // V
        double tubeCurrent, primaryCurrent, loadCurrent; // mA
    };
    const Case cases[] = {
        { tube6L6, 44100.0, 301.05, 70.7, 67.7, 3.0 },
        { tube6L6, 192000.0, 301.05, 70.7, 67.7, 3.0 },
        { tubeEl34, 44100.0, 330.84, 56.5, 54.2, 2.4 },
        { tubeEl34, 96000.0, 330.84, 56.5, 54.2, 2.4 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "tube " << c.tube << " at " << c.rate << " Hz");
        PowerAmpState state = restingAmp(c.tube, c.rate);

        EXPECT_NEAR(plate1(state), c.plate, 0.1);
        EXPECT_NEAR(plate2(state), c.plate, 0.1);
        const double primary = -state.outputVariables[9] * 1e3; // current flows from the supply into the plate
        const double load = (450.0 - plate1(state)) * 2e-5 * 1e3;
        EXPECT_NEAR(primary, c.primaryCurrent, 0.1);
        EXPECT_NEAR(-state.outputVariables[10] * 1e3, c.primaryCurrent, 0.1);
        EXPECT_NEAR(load, c.loadCurrent, 0.05);
        EXPECT_NEAR(primary + load, c.tubeCurrent, 0.1);
        EXPECT_NEAR(secondary(state), 0.0, 1e-9);

        double largest = 0.0;
        for (int i = 0; i < static_cast<int>(c.rate); ++i)
            largest = std::max(largest, std::fabs(processPowerAmp(state, 0.0, 20, 0.01)));
        EXPECT_LT(largest, 1e-9);
        EXPECT_NEAR(plate1(state), c.plate, 0.1);
    }
}

// Full Master with a 1 V sine at 100 Hz: in the first period after a reset
// the plates swing from near the lower clamp to far above the supply and the
// secondary reaches about -24 V. The transformer's magnetising current then
// builds up over a few periods to a symmetric swing a little larger than that.
// Two to three Newton iterations per sample.
TEST(PowerAmpDrive, FullMasterSineSwingsPlatesAndSecondary)
{
    const double rate = 44100.0;
    PowerAmpState first = restingAmp(tube6L6, rate, 1.0);
    EXPECT_NEAR(first.levelGain, 0.994, 0.001);
    const SineRun firstPeriod = runSine(first, 1.0, 100.0, rate, 441);
    EXPECT_NEAR(firstPeriod.plateMin, 7.0, 1.5);
    EXPECT_NEAR(firstPeriod.plateMax, 725.0, 10.0);
    EXPECT_NEAR(firstPeriod.secondaryMin, -24.0, 1.0);
    EXPECT_LT(firstPeriod.outputMin, -6.0);

    PowerAmpState steady = restingAmp(tube6L6, rate, 1.0);
    const SineRun run = runSine(steady, 1.0, 100.0, rate, 44100, 22050);
    EXPECT_GT(run.plateMin, 0.0);
    EXPECT_LT(run.plateMin, 10.0);
    EXPECT_GT(run.plateMax, 700.0);
    EXPECT_LT(run.plateMax, 900.0);
    EXPECT_NEAR(run.secondaryMax, -run.secondaryMin, 0.1);
    EXPECT_NEAR(run.secondaryMax, 24.0, 6.0);
    EXPECT_GT(run.outputMax, 6.0);
    EXPECT_LT(run.outputMin, -6.0);
    EXPECT_GE(run.meanIterations, 2.0);
    EXPECT_LE(run.meanIterations, 3.0);
    EXPECT_LT(run.maxIterations, 20);
}

TEST(PowerAmpDrive, IterationCapAndToleranceEndTheNewtonLoop)
{
    PowerAmpState capped = restingAmp(tube6L6, 44100.0, 1.0);
    const SineRun run = runSine(capped, 1.0, 100.0, 44100.0, 4410, 0, 1);
    EXPECT_EQ(run.maxIterations, 1);
    EXPECT_TRUE(std::isfinite(run.secondaryMax));

    PowerAmpState loose = restingAmp(tube6L6, 44100.0, 1.0);
    processPowerAmp(loose, 1.0, 20, 1e9);
    EXPECT_EQ(loose.lastIterationCount, 1);
}

// Master, Presence and Depth are clamped to 0.01 ... 0.99 before their
// tapers, so the extreme knob positions give the same finite circuit as the
// clamp limits.
TEST(PowerAmpControls, PotPositionsAreClampedBeforeTheirTapers)
{
    struct Case
    {
        double master, presence, depth;
        double clampedMaster, clampedPresence, clampedDepth;
    };
    const Case cases[] = {
        { 0.0, 0.0, 0.0, 0.01, 0.01, 0.01 },
        { 1.0, 1.0, 1.0, 0.99, 0.99, 0.99 },
        { -5.0, 7.0, 1.5, 0.01, 0.99, 0.99 },
    };
    for (const Case& c : cases)
    {
        PowerAmpState extreme = restingAmp(tube6L6, 48000.0);
        PowerAmpState limit = extreme;
        configurePowerAmp(extreme, c.master, c.presence, c.depth, 48000.0, false);
        configurePowerAmp(limit, c.clampedMaster, c.clampedPresence, c.clampedDepth, 48000.0, false);

        EXPECT_EQ(extreme.pots.master, limit.pots.master);
        EXPECT_EQ(extreme.pots.presence, limit.pots.presence);
        EXPECT_EQ(extreme.pots.depth, limit.pots.depth);
        EXPECT_EQ(extreme.plateSystem.plateAdmittance, limit.plateSystem.plateAdmittance);
        EXPECT_EQ(extreme.plateSystem.sideInverse, limit.plateSystem.sideInverse);
        EXPECT_EQ(extreme.plateSystem.gridImpedance, limit.plateSystem.gridImpedance);
        for (const auto& row : extreme.plateSystem.plateAdmittance)
            for (double value : row)
                EXPECT_TRUE(std::isfinite(value));
        EXPECT_TRUE(std::isfinite(processPowerAmp(extreme, 0.5, 20, 0.01)));
    }
}

// A knob change re-derives the coefficients and keeps every node voltage; a
// tube change with reset lands on the new tube's rest point.
TEST(PowerAmpControls, KnobChangeKeepsStateAndTubeSwitchResets)
{
    PowerAmpState state = restingAmp(tube6L6, 44100.0, 0.8);
    for (int i = 0; i < 1000; ++i)
        processPowerAmp(state, 0.7 * std::sin(2.0 * pi * 220.0 * i / 44100.0), 20, 0.01);
    const auto voltages = state.outputVariables;
    const auto master = state.masterNodes;
    const auto speaker = state.speakerVariables;
    const PlateSystem plates = state.plateSystem;

    configurePowerAmp(state, 0.2, 0.9, 0.1, 44100.0, false);
    EXPECT_EQ(state.outputVariables, voltages);
    EXPECT_EQ(state.masterNodes, master);
    EXPECT_EQ(state.speakerVariables, speaker);
    EXPECT_NE(state.plateSystem.plateAdmittance, plates.plateAdmittance);
    EXPECT_NE(state.plateSystem.gridImpedance, plates.gridImpedance);
    EXPECT_NE(plate1(state), plate2(state)); // still mid-signal, not at rest

    loadAmpRecord(state, powerAmpCircuitRecord, powerAmpSpeakerRecord, tubeEl34, leakageInductance(0));
    configurePowerAmp(state, 0.3, 0.5, 0.5, 44100.0, true);
    EXPECT_NEAR(plate1(state), 330.84, 0.1);
    EXPECT_NEAR(plate2(state), 330.84, 0.1);
    EXPECT_NEAR(secondary(state), 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(state.tube.supplyVoltage, 450.0);
    EXPECT_DOUBLE_EQ(state.upperClamp, 900.0);
    EXPECT_DOUBLE_EQ(state.lowerClamp, 0.0);
}

// The input is scaled by the record's stage gain and the trim, the output by
// the Level gain; the engine's provisional 60 is replaced on configuring.
TEST(PowerAmpControls, InputAndOutputScaling)
{
    PowerAmpState reference = restingAmp(tube6L6, 48000.0);
    EXPECT_DOUBLE_EQ(reference.stageInputGain, 15.0);
    PowerAmpState trimmed = reference;
    trimmed.inputTrim = 0.5;
    trimmed.levelGain = 0.25 * reference.levelGain;

    for (int i = 0; i < 2000; ++i)
    {
        const double x = 0.02 * std::sin(2.0 * pi * 330.0 * i / 48000.0);
        const double full = processPowerAmp(reference, x, 20, 1e-9);
        const double scaled = processPowerAmp(trimmed, 2.0 * x, 20, 1e-9);
        ASSERT_NEAR(scaled, 0.25 * full, 1e-9 + 1e-6 * std::fabs(full)) << "sample " << i;
    }
}
