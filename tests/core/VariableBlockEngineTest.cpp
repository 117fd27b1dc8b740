#include "core/AmpEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr int preparedSize = 512;
constexpr int factor = 4;

// A plucked chord, different on the two channels; with the input gain below
// it drives the models into their nonlinear range.
std::vector<float> pluckedChord(int count, double detune)
{
    std::vector<float> x(static_cast<std::size_t>(count));
    for (int t = 0; t < count; ++t)
    {
        const double seconds = t / 48000.0;
        double v = 0.0;
        for (double f : { 82.4, 123.5, 164.8, 207.7 })
            v += 0.25 * std::exp(-3.0 * seconds) * std::sin(2.0 * 3.14159265358979 * f * detune * seconds);
        x[static_cast<std::size_t>(t)] = static_cast<float>(v);
    }
    return x;
}

struct StereoStream
{
    std::vector<float> left, right;
};

// Runs the whole stream through a fresh engine at 4x, in blocks whose lengths
// cycle through `lengths` (each at most the prepared size).
StereoStream runInBlocks(const StereoStream& input, const std::vector<int>& lengths)
{
    SwitchValues switches;
    AmpEngine engine(switches.live());
    engine.setInputGainDecibels(12.0f);
    engine.setOutputGainDecibels(18.0f);
    engine.prepare(48000.0, preparedSize, factor);
    StereoStream output = input;
    const int total = static_cast<int>(input.left.size());
    for (int start = 0, block = 0; start < total; ++block)
    {
        const int count = std::min(lengths[static_cast<std::size_t>(block) % lengths.size()], total - start);
        float* channels[] = { output.left.data() + start, output.right.data() + start };
        engine.processBlock(channels, 2, count, 48000.0, factor, ProcessingMode::Auto);
        EXPECT_EQ(engine.latencySamples(), 8);
        start += count;
    }
    return output;
}
} // namespace

// The models are deterministic per sample, so a stream cut into blocks of any
// length comes out as it does in prepared-size blocks: the high-rate stream
// the models see is the same, without gaps.
TEST(VariableBlockEngine, BlocksOfAnyLengthGiveTheFullBlockOutput)
{
    const int total = 24000;
    const StereoStream input { pluckedChord(total, 1.0), pluckedChord(total, 1.01) };
    const StereoStream expected = runInBlocks(input, { preparedSize });

    std::mt19937 generator(17);
    std::uniform_int_distribution<int> anyLength(1, preparedSize), shortLength(1, 4);
    std::vector<int> randomLengths;
    for (int i = 0; i < 400; ++i)
        randomLengths.push_back(i % 3 == 0 ? shortLength(generator) : anyLength(generator));

    for (const std::vector<int>& lengths : { std::vector<int> { 100 }, std::vector<int> { 100, 37, 512, 1 }, randomLengths })
    {
        SCOPED_TRACE("first block " + std::to_string(lengths.front()));
        const StereoStream output = runInBlocks(input, lengths);
        double worst = 0.0;
        for (std::size_t t = 0; t < input.left.size(); ++t)
            worst = std::max({ worst, std::fabs(static_cast<double>(output.left[t] - expected.left[t])),
                               std::fabs(static_cast<double>(output.right[t] - expected.right[t])) });
        EXPECT_LT(worst, 1e-6);
    }

    double peak = 0.0;
    for (float v : expected.left)
        peak = std::max(peak, std::fabs(static_cast<double>(v)));
    EXPECT_GT(peak, 0.1) << "the amp must pass a signal for the comparison to mean anything";
}
