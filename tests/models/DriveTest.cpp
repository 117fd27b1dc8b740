#include "models/Drive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double hostRate = 44100.0;
constexpr double level = 0.999;

const char* modelName(DriveModel model)
{
    return model == DriveModel::TS ? "TS" : "SD";
}

DriveState configured(DriveModel model, double gain, double tone = 0.5, double rate = hostRate)
{
    DriveState state {};
    configureDrive(state, model, gain, tone, rate, true);
    return state;
}

struct SineResponse
{
    double lowest = 1e300;
    double highest = -1e300;
    double mean = 0.0;
    double meanIterations = 0.0;
};

// Drives a 1 kHz sine through the pedal from its current state and measures
// the level-scaled output between `from` and `to` seconds.
SineResponse sineResponse(DriveState& state, double amplitude, double from, double to, double rate = hostRate)
{
    const int first = static_cast<int>(from * rate);
    const int end = static_cast<int>(to * rate);
    SineResponse response;
    long iterations = 0;
    for (int n = 0; n < end; ++n)
    {
        const double x = amplitude * std::sin(2.0 * pi * 1000.0 * n / rate);
        const double y = processDrive(state, x) * state.modelGain * level;
        if (n < first)
            continue;
        response.lowest = std::min(response.lowest, y);
        response.highest = std::max(response.highest, y);
        response.mean += y;
        iterations += state.clipStage.lastIterationCount;
    }
    response.mean /= end - first;
    response.meanIterations = static_cast<double>(iterations) / (end - first);
    return response;
}

// Periods 6 to 10 after a reset: the input couplings have charged, while the
// output coupling (time constant about 0.1 s) still passes the offset that
// asymmetric clipping adds, so the waveform is seen as the clipper shapes it.
constexpr double shapedFrom = 0.005;
constexpr double shapedTo = 0.010;

void expectWithin(double actual, double expected, double relative, const char* what)
{
    EXPECT_NEAR(actual, expected, std::fabs(expected) * relative) << what;
}
} // namespace

TEST(Drive, SilenceStaysSilentAfterReset)
{
    for (DriveModel model : { DriveModel::TS, DriveModel::SD })
        for (double gain : { 0.001, 0.5, 0.999 })
            for (double rate : { 44100.0, 48000.0 * 16.0 })
            {
                DriveState state = configured(model, gain, 0.5, rate);
                double largest = 0.0;
                for (int n = 0; n < 20000; ++n)
                    largest = std::max(largest, std::fabs(processDrive(state, 0.0)));
                EXPECT_LT(largest, 1e-9) << modelName(model) << " gain " << gain << " rate " << rate;
            }
}

TEST(Drive, GainPotSetsFeedbackResistor)
{
    struct Case
    {
        DriveModel model;
        double gain;
        double ohms;
    };
    const Case cases[] = {
        { DriveModel::TS, 0.001, 51.5e3 },
        { DriveModel::TS, 0.999, 548e3 },
        { DriveModel::SD, 0.001, 34e3 },
        { DriveModel::SD, 0.999, 1.03e6 },
    };
    for (const Case& c : cases)
    {
        const DriveState state = configured(c.model, c.gain);
        expectWithin(1.0 / state.clipStage.feedbackConductance, c.ohms, 0.03, modelName(c.model));
    }
}

// The clipped level is set by the diodes, not by the Gain control.
TEST(Drive, LargeSignalPeaksAreSetByTheDiodes)
{
    struct Case
    {
        DriveModel model;
        double lowest;
        double highest;
    };
    const Case cases[] = {
        { DriveModel::TS, -0.92, 0.91 },
        { DriveModel::SD, -1.37, 1.91 },
    };
    for (const Case& c : cases)
        for (double gain : { 0.001, 0.5, 0.999 })
        {
            DriveState state = configured(c.model, gain);
            SCOPED_TRACE(testing::Message() << modelName(c.model) << " gain " << gain);
            const SineResponse shaped = sineResponse(state, 1.0, shapedFrom, shapedTo);
            expectWithin(shaped.lowest, c.lowest, 0.03, "negative peak");
            expectWithin(shaped.highest, c.highest, 0.03, "positive peak");
            std::printf("[ info     ] %s gain %.3f: large-signal peaks %.4f / %.4f\n", modelName(c.model), gain,
                        shaped.lowest, shaped.highest);

            // Once the output coupling has settled, it passes no offset.
            const SineResponse settled = sineResponse(state, 1.0, 0.9, 1.0);
            EXPECT_LT(std::fabs(settled.mean), 0.002);
        }
}

TEST(Drive, SmallSignalGainFollowsTheGainControl)
{
    struct Case
    {
        DriveModel model;
        double gain;
        double peak; // the larger of the two half-wave peaks
        double tolerance;
    };
    const Case cases[] = {
        { DriveModel::TS, 0.001, 0.053, 0.03 },
        { DriveModel::TS, 0.999, 0.174, 0.03 },
        { DriveModel::SD, 0.001, 0.056, 0.03 },
        { DriveModel::SD, 0.999, 0.53, 0.03 },
    };
    for (const Case& c : cases)
    {
        DriveState state = configured(c.model, c.gain);
        const SineResponse response = sineResponse(state, 0.01, shapedFrom, shapedTo);
        SCOPED_TRACE(testing::Message() << modelName(c.model) << " gain " << c.gain);
        expectWithin(std::max(-response.lowest, response.highest), c.peak, c.tolerance, "peak");
        EXPECT_GE(response.meanIterations, 1.5);
        EXPECT_LE(response.meanIterations, 3.5);
        std::printf("[ info     ] %s gain %.3f: peaks %.4f / %.4f, mean Newton iterations %.2f\n",
            modelName(c.model), c.gain, response.lowest, response.highest, response.meanIterations);
    }
}

// Every capacitor follows the model rate, so raising the oversampling only
// shrinks the backward-Euler error (up to about 6 % at 1 kHz at the host rate,
// proportional to the sample period).
TEST(Drive, ResponseConvergesAsTheModelRateRises)
{
    for (DriveModel model : { DriveModel::TS, DriveModel::SD })
        for (double amplitude : { 0.01, 1.0 })
        {
            SineResponse responses[2];
            const double factors[2] = { 4.0, 16.0 };
            for (int i = 0; i < 2; ++i)
            {
                const double rate = factors[i] * hostRate;
                DriveState state = configured(model, 0.5, 0.5, rate);
                responses[i] = sineResponse(state, amplitude, shapedFrom, shapedTo, rate);
            }
            SCOPED_TRACE(testing::Message() << modelName(model) << " amplitude " << amplitude);
            expectWithin(responses[0].lowest, responses[1].lowest, 0.03, "negative peak");
            expectWithin(responses[0].highest, responses[1].highest, 0.03, "positive peak");
        }
}

TEST(Drive, HugeInputStaysBoundedAndFinite)
{
    for (DriveModel model : { DriveModel::TS, DriveModel::SD })
    {
        DriveState state = configured(model, 0.999);
        for (int n = 0; n < 20000; ++n)
        {
            const double x = 10.0 * std::sin(2.0 * pi * 220.0 * n / hostRate);
            const double y = processDrive(state, x);
            ASSERT_TRUE(std::isfinite(y)) << modelName(model) << " sample " << n;
            ASSERT_LE(state.clipStage.lastIterationCount, 10);
            // The output buffer only ever sees the limited tone output.
            const double toneOut = state.toneStage.v[2];
            const double seen = std::max(-2.6, std::min(2.4, toneOut));
            ASSERT_DOUBLE_EQ(state.outputBuffer.previousInput, emitterSwing(state.outputBuffer, seen));
        }
    }
}

TEST(Drive, ToneOutputIsLimitedButItsNodeIsNot)
{
    DriveState state = configured(DriveModel::TS, 0.5);
    struct Case
    {
        double input;
        double limited;
    };
    // The tone stage gains about one at DC with capacitors settled, so a held
    // input far beyond the limits drives the op-amp output past them.
    const Case cases[] = { { 50.0, 2.4 }, { -50.0, -2.6 } };
    for (const Case& c : cases)
    {
        ToneStage tone = state.toneStage;
        double out = 0.0;
        for (int n = 0; n < 1000; ++n)
            out = processToneStage(tone, c.input);
        EXPECT_EQ(out, c.limited);
        EXPECT_GT(std::fabs(tone.v[2]), std::fabs(c.limited) + 1.0);
    }
}

TEST(Drive, ConstructionStateCanBeConfiguredWithoutReset)
{
    DriveState state {};
    configureDrive(state, DriveModel::SD, 0.5, 0.5, hostRate, false);
    for (int n = 0; n < 1000; ++n)
        ASSERT_TRUE(std::isfinite(processDrive(state, 0.1 * std::sin(0.05 * n))));
}

TEST(Drive, ModelSwitchResetsButGainAndToneMovesKeepTheState)
{
    DriveState state = configured(DriveModel::TS, 0.5);
    sineResponse(state, 1.0, 0.0, 0.1);

    // A Gain/Tone move keeps every node voltage and previous value.
    const DriveState before = state;
    configureDrive(state, DriveModel::TS, 0.9, 0.2, hostRate, false);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(state.clipStage.v[i], before.clipStage.v[i]);
    for (int i = 0; i < ToneStage::nodes; ++i)
        EXPECT_EQ(state.toneStage.v[i], before.toneStage.v[i]);
    EXPECT_EQ(state.outputBuffer.previousOutput, before.outputBuffer.previousOutput);
    EXPECT_EQ(state.outputBuffer.previousInput, before.outputBuffer.previousInput);
    EXPECT_EQ(state.inputBuffer.previousInput, before.inputBuffer.previousInput);
    EXPECT_NE(state.clipStage.feedbackConductance, before.clipStage.feedbackConductance);

    // A model switch starts from rest: silence in gives silence out at once.
    configureDrive(state, DriveModel::SD, 0.9, 0.2, hostRate, true);
    EXPECT_EQ(state.modelGain, 1.3);
    for (int n = 0; n < 100; ++n)
        ASSERT_LT(std::fabs(processDrive(state, 0.0)), 1e-9);
}
