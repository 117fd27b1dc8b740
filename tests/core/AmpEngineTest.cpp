/*
 * Checks AmpEngine's processing modes, per-channel state, pending updates and oversampling-factor
 * changes, mostly by comparing outputs against a fresh engine fed the same input. The fixture
 * engine is prepared at 48 kHz for 256-sample blocks. Each engine takes its live switch values
 * from its own SwitchValues.
 */
#include "core/AmpEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
struct StereoBlock
{
    // Fills left with 0.3 sin(0.03 i) and right with rightScale × 0.2 sin(0.011 i + 1), so the
    // channels differ. right is sized from left, which member order constructs first.
    StereoBlock(int count, float rightScale = 1.0f) : left(static_cast<std::size_t>(count)), right(left.size())
    {
        for (int i = 0; i < count; ++i)
        {
            left[static_cast<std::size_t>(i)] = 0.3f * std::sin(0.03f * static_cast<float>(i));
            right[static_cast<std::size_t>(i)] = rightScale * 0.2f * std::sin(0.011f * static_cast<float>(i) + 1.0f);
        }
    }
    float* const* channels() { return pointers; }
    int count() const { return static_cast<int>(left.size()); }

    std::vector<float> left, right;
    // Declared after the vectors, so data() is taken once both are built.
    float* pointers[2] { left.data(), right.data() };
};

struct Engine : ::testing::Test
{
    Engine() { engine.prepare(48000.0, 256, 1); }
    void process(StereoBlock& block, ProcessingMode mode, AmpEngine& e, int factor = 1)
    {
        e.processBlock(block.channels(), 2, block.count(), 48000.0, factor, mode);
    }
    SwitchValues switches;
    // switches is declared first, so it exists when engine reads its live values.
    AmpEngine engine { switches.live() };
};
}

TEST_F(Engine, MonoRightRunsTheRightInputThroughStateZeroIntoBothOutputs)
{
    StereoBlock block(256);
    // Copy of the right input, because processing overwrites the block.
    const auto rightInput = block.right;
    process(block, ProcessingMode::MonoRight, engine);
    EXPECT_EQ(block.left, block.right);

    SwitchValues otherSwitches;
    AmpEngine reference(otherSwitches.live());
    reference.prepare(48000.0, 256, 1);
    std::vector<float> mono = rightInput;
    float* channel[] = { mono.data() };
    // A fresh engine running the right input alone as MonoLeft shows that MonoRight used channel
    // state 0.
    reference.processBlock(channel, 1, 256, 48000.0, 1, ProcessingMode::MonoLeft);
    EXPECT_EQ(block.right, mono);
}

TEST_F(Engine, MonoModesLeaveTheSecondChannelStateWhereItWas)
{
    // Four MonoLeft blocks advance only channel state 0.
    for (int b = 0; b < 4; ++b)
    {
        StereoBlock block(256);
        process(block, ProcessingMode::MonoLeft, engine);
    }
    // Same signal on both channels in Auto: channel 1 starts from a fresh state.
    StereoBlock both(256);
    both.right = both.left;
    process(both, ProcessingMode::Auto, engine);

    SwitchValues otherSwitches;
    AmpEngine fresh(otherSwitches.live());
    fresh.prepare(48000.0, 256, 1);
    StereoBlock reference(256);
    reference.right = reference.left;
    process(reference, ProcessingMode::Auto, fresh);
    // Channel 1 still matches a fresh engine, while channel 0 carries its advanced state.
    EXPECT_EQ(both.right, reference.right);
    EXPECT_NE(both.left, reference.left) << "state 0 had advanced";
}

TEST_F(Engine, MonoRightOnAOneChannelBufferProcessesThatChannel)
{
    std::vector<float> a(128, 0.1f), b(128, 0.1f);
    float* one[] = { a.data() };
    // With one channel, MonoRight processes that channel, matching MonoLeft on a fresh engine.
    engine.processBlock(one, 1, 128, 48000.0, 1, ProcessingMode::MonoRight);

    SwitchValues otherSwitches;
    AmpEngine reference(otherSwitches.live());
    reference.prepare(48000.0, 256, 1);
    float* other[] = { b.data() };
    reference.processBlock(other, 1, 128, 48000.0, 1, ProcessingMode::MonoLeft);
    EXPECT_EQ(a, b);
}

TEST_F(Engine, EmptyBlockRunsPendingUpdatesAndTouchesNoSample)
{
    engine.selectPreampChannel(2);
    float sample = 0.75f;
    float* channel[] = { &sample };
    // With zero samples, the pending preamp switch is still applied and the sample is left alone.
    engine.processBlock(channel, 1, 0, 48000.0, 1, ProcessingMode::Auto);
    EXPECT_EQ(engine.preampUpdatePending(), DirtyLevel::Clean);
    EXPECT_EQ(sample, 0.75f);
}

TEST_F(Engine, FactorChangesResetTheStagesAndReportLatency)
{
    StereoBlock block(256);
    // Factor 2 runs the model at 96 kHz with 6 samples of latency. Returning to 1 clears both, and
    // the output must stay finite across the resets.
    process(block, ProcessingMode::Auto, engine, 2);
    EXPECT_EQ(engine.latencySamples(), 6);
    EXPECT_EQ(engine.modelSampleRate(), 96000.0);
    process(block, ProcessingMode::Auto, engine, 1);
    EXPECT_EQ(engine.latencySamples(), 0);
    EXPECT_EQ(engine.modelSampleRate(), 48000.0);
    for (float s : block.left)
        ASSERT_TRUE(std::isfinite(s));
}

TEST(EngineUnprepared, FirstBlockWithoutPreparationStillWorks)
{
    SwitchValues switches;
    AmpEngine engine(switches.live());
    StereoBlock block(64);
    // Without prepare, the engine adopts the block's 44.1 kHz rate.
    engine.processBlock(block.channels(), 2, 64, 44100.0, 1, ProcessingMode::Auto);
    EXPECT_EQ(engine.modelSampleRate(), 44100.0);
    for (float s : block.left)
        ASSERT_TRUE(std::isfinite(s));
}
