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
    double lowest = 0.0;
    double highest = 0.0;
    double meanIterations = 0.0;
    int mostIterations = 0;
};

// Drives a 1 kHz sine through the pedal, lets the coupling high-passes
// settle for one second, then measures the level-scaled output over 0.1 s.
SineResponse sineResponse(DriveState& state, double amplitude, double rate = hostRate)
{
    const int settle = static_cast<int>(rate);
    const int measure = static_cast<int>(rate / 10.0);
    SineResponse response { 1e300, -1e300, 0.0, 0 };
    long iterations = 0;
    for (int n = 0; n < settle + measure; ++n)
    {
        const double x = amplitude * std::sin(2.0 * pi * 1000.0 * n / rate);
        const double y = processDrive(state, x) * state.modelGain * level;
        if (n < settle)
            continue;
        response.lowest = std::min(response.lowest, y);
        response.highest = std::max(response.highest, y);
        iterations += state.clipStage.lastIterationCount;
        response.mostIterations = std::max(response.mostIterations, state.clipStage.lastIterationCount);
    }
    response.meanIterations = static_cast<double>(iterations) / measure;
    return response;
}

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
            const SineResponse response = sineResponse(state, 1.0);
            SCOPED_TRACE(testing::Message() << modelName(c.model) << " gain " << gain);
            expectWithin(response.lowest, c.lowest, 0.03, "negative peak");
            expectWithin(response.highest, c.highest, 0.03, "positive peak");
            EXPECT_LE(response.mostIterations, 10);
        }
}

TEST(Drive, SmallSignalGainFollowsTheGainControl)
{
    struct Case
    {
        DriveModel model;
        double gain;
        double peak; // the larger of the two half-wave peaks
    };
    const Case cases[] = {
        { DriveModel::TS, 0.001, 0.053 },
        { DriveModel::TS, 0.999, 0.174 },
        { DriveModel::SD, 0.001, 0.056 },
        { DriveModel::SD, 0.999, 0.53 },
    };
    for (const Case& c : cases)
    {
        DriveState state = configured(c.model, c.gain);
        const SineResponse response = sineResponse(state, 0.01);
        SCOPED_TRACE(testing::Message() << modelName(c.model) << " gain " << c.gain);
        expectWithin(std::max(-response.lowest, response.highest), c.peak, 0.03, "peak");
        EXPECT_GE(response.meanIterations, 1.5);
        EXPECT_LE(response.meanIterations, 3.5);
        std::printf("[ info     ] %s gain %.3f: peaks %.4f / %.4f, mean Newton iterations %.2f\n",
            modelName(c.model), c.gain, response.lowest, response.highest, response.meanIterations);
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

TEST(Drive, ModelSwitchResetsButGainAndToneMovesKeepTheState)
{
    DriveState state = configured(DriveModel::TS, 0.5);
    sineResponse(state, 1.0);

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
