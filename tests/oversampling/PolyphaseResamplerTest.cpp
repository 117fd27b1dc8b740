#include "FilterTestSupport.h"

#include "oversampling/PolyphaseResampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
const FilterDesignSettings processorSettings { 2000.0, -125.0, -1000.0, true, 8 };

void makeInterpolator(PolyphaseResampler& r, std::uint64_t factor, std::size_t blockSize)
{
    designFilter(r.filter, 48000, factor, 1, processorSettings);
    r.prepare(1, blockSize);
}

void makeDecimator(PolyphaseResampler& r, std::uint64_t factor, std::size_t blockSize)
{
    designFilter(r.filter, 48000 * factor, 1, factor, processorSettings);
    r.prepare(1, blockSize);
}

// Runs `input` through channel 0 in blocks of the prepared size.
std::vector<double> runInBlocks(PolyphaseResampler& r, const std::vector<double>& input)
{
    std::vector<double> output;
    for (std::size_t start = 0; start < input.size(); start += r.inSize)
    {
        const double* out = r.process(0, input.data() + start, r.inSize);
        output.insert(output.end(), out, out + r.outSize);
    }
    return output;
}
} // namespace

// Whatever the partitioning (one partition, several, a block length that
// does not divide the transform), an impulse comes out as the prototype.
TEST(PolyphaseResampler, InterpolatorImpulseResponseIsTheScaledPrototype)
{
    for (std::size_t blockSize : { 512u, 64u, 100u, 7u })
    {
        SCOPED_TRACE("block " + std::to_string(blockSize));
        PolyphaseResampler r;
        makeInterpolator(r, 2, blockSize);
        ASSERT_EQ(r.outSize, 2 * blockSize);
        const auto h = reassemblePrototype(r.filter);

        std::vector<double> input((h.size() / 2 / blockSize + 2) * blockSize, 0.0);
        input[0] = 1.0;
        const auto output = runInBlocks(r, input);
        ASSERT_GT(output.size(), h.size());
        for (std::size_t t = 0; t < output.size(); ++t)
            ASSERT_NEAR(output[t], t < h.size() ? h[t] : 0.0, 1e-12) << "sample " << t;
    }
}

// Each output sample is sum_k h[k] x[m M - k], also where the sum straddles
// two calls (the carry) and for factors that are no power of two.
TEST(PolyphaseResampler, DecimatorMatchesDirectConvolution)
{
    struct Case
    {
        std::uint64_t factor;
        std::size_t blockSize;
        std::size_t calls;
    };
    const Case cases[] = { { 2, 2, 700 }, { 2, 1024, 3 }, { 4, 400, 12 }, { 3, 288, 10 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("x" + std::to_string(c.factor) + ", block " + std::to_string(c.blockSize));
        PolyphaseResampler r;
        makeDecimator(r, c.factor, c.blockSize);
        ASSERT_EQ(r.outSize, c.blockSize / c.factor);
        const auto h = reassemblePrototype(r.filter);

        const auto x = randomSignal(c.blockSize * c.calls, 11);
        const auto y = runInBlocks(r, x);
        const std::size_t m = c.factor;
        for (std::size_t i = 0; i < y.size(); ++i)
        {
            double expected = 0.0;
            for (std::size_t k = 0; k < h.size() && k <= i * m; ++k)
                expected += h[k] * x[i * m - k];
            ASSERT_NEAR(y[i], expected, 1e-12) << "output " << i;
        }
    }
}

TEST(PolyphaseResampler, DecimatorCarriesTheLastPhaseIntoTheNextCall)
{
    PolyphaseResampler r;
    makeDecimator(r, 2, 2);
    ASSERT_EQ(r.outSize, 1u);
    const double* branch1 = r.filter.branches[1].taps.data();

    // An impulse in phase 1 reaches the output only through branch 1, one
    // output sample later: entirely by way of the carry.
    const double impulseInPhase1[2] = { 0.0, 1.0 };
    const double silence[2] = { 0.0, 0.0 };
    EXPECT_EQ(r.process(0, impulseInPhase1, 2)[0], 0.0);
    for (int call = 0; call < 5; ++call)
        EXPECT_NEAR(r.process(0, silence, 2)[0], branch1[call], 1e-14) << "call " << call;
}

// A stream cut into pieces of any length up to the prepared block (a
// decimator: whole output samples) gives what full blocks give: partial
// blocks, pieces that straddle a convolver block, several partitions and
// block lengths that do not divide the transform.
TEST(PolyphaseResampler, PiecesOfAnyLengthGiveTheFullBlockStream)
{
    struct Case
    {
        ResamplerMode mode;
        std::uint64_t factor;
        std::size_t blockSize;
    };
    const Case cases[] = { { ResamplerMode::Interpolate, 2, 512 }, { ResamplerMode::Interpolate, 4, 64 },
                           { ResamplerMode::Interpolate, 3, 100 }, { ResamplerMode::Interpolate, 16, 7 },
                           { ResamplerMode::Decimate, 2, 1024 },   { ResamplerMode::Decimate, 4, 400 },
                           { ResamplerMode::Decimate, 3, 288 },    { ResamplerMode::Decimate, 16, 112 } };
    for (const Case& c : cases)
    {
        const bool decimating = c.mode == ResamplerMode::Decimate;
        SCOPED_TRACE((decimating ? "decimator x" : "interpolator x") + std::to_string(c.factor) + ", block "
                     + std::to_string(c.blockSize));
        PolyphaseResampler pieces, blocks;
        for (PolyphaseResampler* r : { &pieces, &blocks })
            (decimating ? makeDecimator : makeInterpolator)(*r, c.factor, c.blockSize);

        // Long enough for the whole filter to pass through several blocks.
        const std::size_t blockCount = 8 + 4 * c.factor * 512 / c.blockSize;
        const auto x = randomSignal(c.blockSize * blockCount, 21);
        const auto expected = runInBlocks(blocks, x);

        // Many single samples and short pieces as well as long ones.
        const std::size_t unit = decimating ? c.factor : 1;
        const std::size_t maxUnits = c.blockSize / unit;
        std::mt19937 generator(3);
        std::uniform_int_distribution<std::size_t> anyLength(1, maxUnits), shortLength(1, std::min<std::size_t>(maxUnits, 3));
        std::vector<double> y;
        for (std::size_t start = 0; start < x.size();)
        {
            const std::size_t units = generator() % 2 == 0 ? anyLength(generator) : shortLength(generator);
            const std::size_t count = std::min(units * unit, x.size() - start);
            const double* out = pieces.process(0, x.data() + start, count);
            const std::size_t delivered = count * blocks.filter.upFactor / blocks.filter.downFactor;
            y.insert(y.end(), out, out + delivered);
            start += count;
        }

        ASSERT_EQ(y.size(), expected.size());
        double worst = 0.0;
        for (std::size_t i = 0; i < y.size(); ++i)
            worst = std::max(worst, std::fabs(y[i] - expected[i]));
        EXPECT_LT(worst, 1e-12);
    }
}

TEST(PolyphaseResampler, RingHoldsEnoughBlocksForOneWindow)
{
    const std::pair<std::size_t, std::size_t> cases[] = { { 480, 4 }, { 512, 2 } };
    for (const auto& [blockSize, blocks] : cases)
    {
        PolyphaseResampler r;
        makeInterpolator(r, 2, blockSize);
        const PartitionedConvolver& convolver = r.channelResamplers[0].convolvers[0];
        EXPECT_EQ(convolver.fftSize, 1024u);
        EXPECT_EQ(convolver.blockCount, blocks) << "block " << blockSize;
        EXPECT_EQ(convolver.ringLength, blocks * blockSize);
    }
}

// prepare clears the delay lines and the input ring: afterwards the
// resampler behaves like a new one.
TEST(PolyphaseResampler, PrepareStartsFromSilence)
{
    PolyphaseResampler used, fresh;
    makeInterpolator(used, 2, 480);
    makeInterpolator(fresh, 2, 480);
    const auto noise = randomSignal(480 * 3, 9);
    runInBlocks(used, noise);
    used.prepare(1, 480);

    const auto x = randomSignal(480 * 4, 10);
    const auto a = runInBlocks(used, x);
    const auto b = runInBlocks(fresh, x);
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i], b[i]) << "sample " << i;
}

// Channels share the transform but keep separate histories.
TEST(PolyphaseResampler, ChannelsAreIndependent)
{
    PolyphaseResampler stereo, mono;
    designFilter(stereo.filter, 48000, 3, 1, processorSettings);
    stereo.prepare(2, 128);
    makeInterpolator(mono, 3, 128);

    const auto left = randomSignal(128 * 6, 1);
    const auto right = randomSignal(128 * 6, 2);
    for (std::size_t call = 0; call < 6; ++call)
    {
        stereo.process(0, left.data() + call * 128, 128);
        stereo.process(1, right.data() + call * 128, 128);
        const double* expected = mono.process(0, right.data() + call * 128, 128);
        ASSERT_EQ(stereo.outputs[1], stereo.channelResamplers[1].outputRow());
        for (std::size_t i = 0; i < 3 * 128; ++i)
            ASSERT_EQ(stereo.outputs[1][i], expected[i]);
    }
}
