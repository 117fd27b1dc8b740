/*
 * Checks that the engine at 2x and 4x oversampling copes with blocks that differ from the prepared
 * size. A block four times longer than prepared must not reset the models or change the latency. A
 * block shorter than prepared must write only its own samples and leave finite values there. Each
 * test builds its engine on its own switch values and prepares it before the first block.
 */
#include "core/AmpEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
void processMono(AmpEngine& engine, std::vector<float>& samples, int factor)
{
    float* channel[] = { samples.data() };
    engine.processBlock(channel, 1, static_cast<int>(samples.size()), 48000.0, factor, ProcessingMode::MonoLeft);
}

std::vector<float> sine(int count)
{
    std::vector<float> x(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        x[static_cast<std::size_t>(i)] = 0.5f * std::sin(0.05f * static_cast<float>(i));
    return x;
}
}

TEST(OversampledEngine, LongerBlockIsPreparedForWithoutResettingTheModels)
{
    SwitchValues switches;
    AmpEngine engine(switches.live());
    engine.prepare(48000.0, 256, 2);
    auto loud = sine(256);
    processMono(engine, loud, 2);
    // Asserting the latency of 6 before the longer block turns the later equal check into proof
    // that growing the block left the latency unchanged.
    ASSERT_EQ(engine.latencySamples(), 6);

    // 1024 is four times the prepared 256, so the engine has to make room for this block during
    // the call.
    std::vector<float> longer(1024, 0.0f);
    processMono(engine, longer, 2);
    EXPECT_EQ(engine.latencySamples(), 6);
    EXPECT_EQ(engine.modelSampleRate(), 96000.0);

    // A reset engine fed the same silence sits at its rest point; this one
    // still carries the sine in its coupling capacitors.
    SwitchValues otherSwitches;
    AmpEngine rested(otherSwitches.live());
    rested.prepare(48000.0, 1024, 2);
    std::vector<float> silence(1024, 0.0f);
    processMono(rested, silence, 2);
    // The two engines differ only in what came before the silence. Different drive memory
    // therefore shows that the longer block kept the sine instead of starting from rest.
    EXPECT_NE(engine.driveState(0).clipStage.v[1], rested.driveState(0).clipStage.v[1]);
}

TEST(OversampledEngine, ShortBlockWritesOnlyItsOwnSamples)
{
    SwitchValues switches;
    AmpEngine engine(switches.live());
    engine.prepare(48000.0, 512, 4);
    std::vector<float> shortBlock = sine(100);
    // Four marker samples of 0.25 sit just past the 100 samples handed to the engine, inside the
    // same vector.
    std::vector<float> untouched(4, 0.25f);
    shortBlock.insert(shortBlock.end(), untouched.begin(), untouched.end());
    float* channel[] = { shortBlock.data() };
    engine.processBlock(channel, 1, 100, 48000.0, 4, ProcessingMode::MonoLeft);
    EXPECT_EQ(engine.latencySamples(), 8);
    for (int i = 100; i < 104; ++i)
        EXPECT_EQ(shortBlock[static_cast<std::size_t>(i)], 0.25f) << "only the block's own samples are written";
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(std::isfinite(shortBlock[static_cast<std::size_t>(i)]));
}
