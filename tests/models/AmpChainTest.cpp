/*
 * Drives the amp chain with a scripted preamp function placed in the preamp state, so a test can
 * count preamp calls, flip a stage switch between samples and add an offset. The fixture points
 * ChainSettings at its own atomic switches, configures a drive model at 48 kHz and passes the
 * three stage states on each call. Tests cover the gains and clamp with stages off, counts below
 * one, a mid-block switch with the drive resuming its state, and float against double rounding.
 */
#include "models/AmpChain.h"
#include "models/Drive.h"
#include "models/PowerAmp.h"
#include "preamp/PreampState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// A stand-in preamp that lets a test act between samples: it can flip a
// switch while the chain is in the middle of a block, and it adds a tiny
// offset that single precision cannot carry.
struct ScriptedPreamp
{
    static inline int calls = 0;
    static inline int toggleAtCall = -1;
    static inline std::atomic<float>* toggled = nullptr;
    static inline double offset = 0.0;

    static double sample(double x, PreampState*, int, double)
    {
        // calls counts every preamp call across blocks, and the call numbered toggleAtCall flips
        // the pointed-to switch between 0 and 1; the drive has already run for that sample, so the
        // flip shows from the next one.
        if (calls++ == toggleAtCall && toggled != nullptr)
            toggled->store(toggled->load() != 0.0f ? 0.0f : 1.0f);
        return x + offset;
    }

    // Also installs sample as the preamp's per-sample function, so the chain calls it in place of
    // whatever the state held.
    static void reset(PreampState& state)
    {
        calls = 0;
        toggleAtCall = -1;
        toggled = nullptr;
        offset = 0.0;
        state.sampleFunction = &ScriptedPreamp::sample;
    }
};

struct Chain : ::testing::Test
{
    Chain()
    {
        settings.driveSwitch = &driveOn;
        settings.preampSwitch = &preampOn;
        settings.powerAmpSwitch = &powerAmpOn;
        configureDrive(drive, DriveModel::TS, 0.5, 0.5, 48000.0, true);
        ScriptedPreamp::reset(preamp);
    }

    ChainState state() { return { drive, preamp, powerAmp }; }

    // The power amp switch starts off and no test turns it on.
    std::atomic<float> driveOn { 1.0f }, preampOn { 1.0f }, powerAmpOn { 0.0f };
    ChainSettings settings;
    DriveState drive {};
    PreampState preamp {};
    PowerAmpState powerAmp {};
};

std::vector<float> sine(int count, float amplitude)
{
    std::vector<float> x(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        x[static_cast<std::size_t>(i)] = amplitude * std::sin(0.07f * static_cast<float>(i));
    return x;
}
}

TEST_F(Chain, WithEveryStageOffItIsTheGainsAndTheClamp)
{
    driveOn = 0.0f;
    preampOn = 0.0f;
    settings.inputGain = 2.0f;
    settings.outputGain = 3.5f;
    std::vector<float> x { 0.0f, 0.1f, -0.2f, 0.5f, -0.9f, 1.0f, -3.0f };
    auto y = x;
    processChainFloat(settings, y.data(), state(), static_cast<int>(y.size()));
    for (std::size_t i = 0; i < x.size(); ++i)
        EXPECT_EQ(y[i], std::clamp(3.5f * (2.0f * x[i]), -6.0f, 6.0f)) << i;
    EXPECT_EQ(ScriptedPreamp::calls, 0) << "a switched-off stage is not run";
}

TEST_F(Chain, CountBelowOneLeavesTheBufferAlone)
{
    float x[] = { 0.25f, -0.5f };
    processChainFloat(settings, x, state(), 0);
    processChainFloat(settings, x, state(), -3);
    EXPECT_EQ(x[0], 0.25f);
    EXPECT_EQ(x[1], -0.5f);
}

TEST_F(Chain, SwitchFlippedMidBlockActsFromTheNextSampleAndTheDriveResumesWhereItStopped)
{
    const auto input = sine(300, 0.4f);
    // Copied before processing and run only on the samples the drive saw, so matching requires the
    // chain to leave the drive state untouched while it is off.
    DriveState reference = drive;

    // Drive off after sample 99, back on after sample 199.
    auto output = input;
    ScriptedPreamp::toggled = &driveOn;
    ScriptedPreamp::toggleAtCall = 99;
    processChainFloat(settings, output.data(), state(), 100);
    ScriptedPreamp::toggleAtCall = 199;
    processChainFloat(settings, output.data() + 100, state(), 200);

    for (int i = 0; i < 300; ++i)
    {
        const float x = input[static_cast<std::size_t>(i)];
        float expected = x;
        if (i < 100 || i >= 200) // the frozen drive continues as if the gap never happened
            expected = static_cast<float>(processDrive(reference, x) * reference.modelGain);
        ASSERT_EQ(output[static_cast<std::size_t>(i)], expected) << "sample " << i;
    }
}

TEST_F(Chain, FloatPathRoundsBetweenStagesDoublePathDoesNot)
{
    driveOn = 0.0f;
    // At 0.5 single precision steps by about 6e-8, so 0.5 plus 1e-9 rounds back to 0.5 in float
    // while double keeps it.
    ScriptedPreamp::offset = 1e-9;
    float f[] = { 0.5f };
    double d[] = { 0.5 };
    processChainFloat(settings, f, state(), 1);
    processChainDouble(settings, d, state(), 1);
    EXPECT_EQ(f[0], 0.5f);
    EXPECT_EQ(d[0], 0.5 + 1e-9);
}

TEST_F(Chain, FullScaleAtPlusThirtyDecibelsIsClampedToSix)
{
    driveOn = 0.0f;
    // 10^1.5 is about 31.62, that is +30 dB: full scale becomes 31.62 and is clamped to 6, while
    // 0.1 gives 3.1623 and passes unclamped.
    settings.outputGain = std::pow(10.0f, 1.5f);
    float x[] = { 1.0f, -1.0f, 0.1f };
    processChainFloat(settings, x, state(), 3);
    EXPECT_EQ(x[0], 6.0f);
    EXPECT_EQ(x[1], -6.0f);
    EXPECT_NEAR(x[2], 3.1623f, 1e-4);
}
