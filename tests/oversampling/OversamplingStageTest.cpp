/*
 * Tests OversamplingStage, which upsamples host channels by an integer factor into high-rate rows
 * and downsamples those rows back into the host buffers. configureOversampling designs both
 * resamplers for a host rate, factor and block size and returns whether anything was rebuilt. The
 * tests check the reported latency and model rate, how block sizes prepare the buffers, and that
 * only the counted samples are written. They also check that a sine passed up and down with no
 * model in between comes back at its level, delayed by the reported latency.
 */
#include "oversampling/OversamplingStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

struct HostBuffer
{
    // Keeps one float vector per channel plus the array of their data pointers, the form the stage
    // reads from and writes to.
    HostBuffer(int channels, int samples) : data(channels, std::vector<float>(samples, 0.0f))
    {
        for (auto& channel : data)
            pointers.push_back(channel.data());
    }
    std::vector<std::vector<float>> data;
    std::vector<float*> pointers;
};

// One host block through the stage, without a model in between.
void passThrough(OversamplingStage& stage, HostBuffer& buffer, int count, int channels)
{
    double* const* rows = stage.upsampleChannels(buffer.pointers.data(), count, channels);
    // The high-rate count passed down is the one the stage derives for this host count, so the up
    // and down passes agree even for short blocks.
    stage.downsampleChannels(rows, stage.highRateCount(count), buffer.pointers.data(), count, channels);
}
} // namespace

TEST(OversamplingStage, ReportsTwiceTheDecimatorLatency)
{
    struct Case
    {
        double rate;
        int factor;
        int latency;
    };
    // 48000 x2 reports 6 because the decimator's latency is 7 / 2 = 3; for x4, x16 and x128 the
    // decimator latency is 4 (17 / 4, 70 / 16, 568 / 128), which doubles to 8.
    std::vector<Case> cases = { { 48000.0, 2, 6 } };
    for (double rate : { 48000.0, 44100.0 })
        for (int factor : { 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 32, 64, 128 })
            cases.push_back({ rate, factor, 8 });

    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.rate) + " x" + std::to_string(c.factor));
        OversamplingStage stage;
        EXPECT_TRUE(stage.configureOversampling(c.factor, c.rate, 512, true));
        EXPECT_EQ(stage.latencySamples, c.latency);
        EXPECT_EQ(stage.modelSampleRate, c.rate * c.factor);
        EXPECT_EQ(stage.highRateLength(), 512u * c.factor);
    }
}

TEST(OversamplingStage, LargestTapsSitWhereExpected)
{
    const std::pair<int, std::uint64_t> cases[] = { { 2, 7 }, { 4, 17 }, { 16, 70 }, { 128, 568 } };
    for (const auto& [factor, peak] : cases)
    {
        OversamplingStage stage;
        stage.configureOversampling(factor, 48000.0, 512, true);
        // The upsampler's latency is its peak tap in high-rate samples; the downsampler's is the
        // same peak counted in host samples and rounded down.
        EXPECT_EQ(stage.upsampler.filter.latency, peak) << "x" << factor;
        EXPECT_EQ(stage.downsampler.filter.latency, peak / factor) << "x" << factor;
    }
}

TEST(OversamplingStage, SwitchingFactorsChangesModelRateAndLatency)
{
    OversamplingStage stage;
    EXPECT_TRUE(stage.configureOversampling(1, 48000.0, 512, true));
    EXPECT_EQ(stage.latencySamples, 0);
    EXPECT_EQ(stage.modelSampleRate, 48000.0);
    // false means the stage already matches the request and nothing is rebuilt.
    EXPECT_FALSE(stage.configureOversampling(1, 48000.0, 512, false));

    EXPECT_TRUE(stage.configureOversampling(2, 48000.0, 512, false));
    EXPECT_EQ(stage.latencySamples, 6);
    EXPECT_EQ(stage.modelSampleRate, 96000.0);
    EXPECT_FALSE(stage.configureOversampling(2, 48000.0, 512, false));

    EXPECT_TRUE(stage.configureOversampling(1, 48000.0, 512, false));
    EXPECT_EQ(stage.latencySamples, 0);
    EXPECT_EQ(stage.modelSampleRate, 48000.0);
    // Factor 1 changes only the latency and the model rate and keeps the x2 resamplers built, yet
    // the next x2 call still reports a rebuild.
    EXPECT_EQ(stage.upsampler.filter.upFactor, 2u) << "factor 1 leaves the resamplers alone";
    EXPECT_EQ(stage.upsampler.inSize, 512u);

    EXPECT_TRUE(stage.configureOversampling(2, 48000.0, 512, false)) << "the model rate no longer matches";
    EXPECT_EQ(stage.latencySamples, 6);

    EXPECT_TRUE(stage.configureOversampling(4, 48000.0, 512, false));
    EXPECT_EQ(stage.latencySamples, 8);
    EXPECT_TRUE(stage.configureOversampling(4, 44100.0, 512, false));
    EXPECT_EQ(stage.modelSampleRate, 176400.0);
    EXPECT_TRUE(stage.configureOversampling(4, 44100.0, 512, true)) << "force always rebuilds";
}

TEST(OversamplingStage, FractionalHostRateIsDesignedAtItsIntegerPart)
{
    OversamplingStage stage;
    // The resamplers take an integer rate, so 44100.5 becomes 44100 and the model rate is 2 *
    // 44100 rather than 2 * 44100.5.
    EXPECT_TRUE(stage.configureOversampling(2, 44100.5, 512, true));
    EXPECT_EQ(stage.upsampler.inputRate, 44100u);
    EXPECT_EQ(stage.upsampler.outputRate, 88200u);
    EXPECT_EQ(stage.downsampler.inputRate, 88200u);
    EXPECT_EQ(stage.downsampler.outputRate, 44100u);
    EXPECT_EQ(stage.modelSampleRate, 88200.0);
    // Later blocks pass the truncated rate and find the design current.
    EXPECT_FALSE(stage.configureOversampling(2, 44100.0, 512, false));
}

TEST(OversamplingStage, LongerBlockReprepares)
{
    OversamplingStage stage;
    stage.configureOversampling(4, 48000.0, 512, true);
    // A longer block grows the buffers but returns false, because the filter design and the
    // latency stay as they are.
    EXPECT_FALSE(stage.configureOversampling(4, 48000.0, 1024, false));
    EXPECT_EQ(stage.latencySamples, 8);
    EXPECT_EQ(stage.upsampler.inSize, 1024u);
    EXPECT_EQ(stage.downsampler.inSize, 4096u);
    EXPECT_EQ(stage.downsampler.outSize, 1024u);
    EXPECT_EQ(stage.highRateLength(), 4096u);

    EXPECT_FALSE(stage.configureOversampling(4, 48000.0, 256, false));
    EXPECT_EQ(stage.highRateLength(), 4096u) << "shorter blocks keep the largest preparation";
}

TEST(OversamplingStage, ShortHostBlockBecomesItsOwnHighRateSamplesAndWritesOnlyThose)
{
    OversamplingStage stage;
    stage.configureOversampling(4, 48000.0, 512, true);
    EXPECT_FALSE(stage.configureOversampling(4, 48000.0, 100, false));
    // The count is host samples times the factor, capped at the prepared high-rate length of 512 *
    // 4 = 2048.
    EXPECT_EQ(stage.highRateCount(100), 400u);
    EXPECT_EQ(stage.highRateCount(600), 2048u) << "never more than prepared";
    EXPECT_EQ(stage.highRateLength(), 2048u) << "the preparation stays";

    HostBuffer buffer(2, 512);
    for (auto& channel : buffer.data)
    {
        std::fill(channel.begin(), channel.begin() + 100, 0.25f);
        // 7.0 marks the samples past the block, so any write beyond the 100 counted samples would
        // change them.
        std::fill(channel.begin() + 100, channel.end(), 7.0f);
    }
    double* const* rows = stage.upsampleChannels(buffer.pointers.data(), 100, 2);
    stage.downsampleChannels(rows, stage.highRateCount(100), buffer.pointers.data(), 100, 2);
    for (const auto& channel : buffer.data)
        for (int i = 100; i < 512; ++i)
            ASSERT_EQ(channel[i], 7.0f) << "sample " << i;
}

TEST(OversamplingStage, EmptyBlocksAreSafe)
{
    OversamplingStage stage;
    EXPECT_TRUE(stage.configureOversampling(2, 48000.0, 0, true));
    // highRateLength 2 is that single prepared sample times the factor.
    EXPECT_EQ(stage.upsampler.inSize, 1u) << "a zero block size prepares for one sample";
    EXPECT_EQ(stage.highRateLength(), 2u);

    HostBuffer buffer(2, 1);
    passThrough(stage, buffer, 0, 2);
    EXPECT_FALSE(stage.configureOversampling(2, 48000.0, 512, false));
    passThrough(stage, buffer, 0, 2);
    // A zero-length block must leave the buffer untouched, even after the preparation grows to
    // 512.
    EXPECT_EQ(buffer.data[0][0], 0.0f);
}

// Up and down again without a model: a sine well inside the pass band comes
// back with its level, delayed by about the reported latency, whether the
// host delivers full blocks, shorter ones or blocks of changing length.
TEST(OversamplingStage, RoundTripReturnsALowSineDelayed)
{
    constexpr int preparedSize = 512;
    // The patterns cycle block sizes; the changing one mixes single samples, odd counts and the
    // full prepared size.
    const std::vector<int> fullBlocks { preparedSize }, shortBlocks { 100 }, changingBlocks { 100, 37, 512, 1, 250, 3, 511 };
    for (int factor : { 2, 3, 4, 16 })
        for (const std::vector<int>* pattern : { &fullBlocks, &shortBlocks, &changingBlocks })
        {
            SCOPED_TRACE("x" + std::to_string(factor) + ", first block " + std::to_string(pattern->front()));
            OversamplingStage stage;
            stage.configureOversampling(factor, 48000.0, preparedSize, true);

            const double omega = 2.0 * pi * 440.0 / 48000.0;
            std::vector<float> in(20000), out(in.size());
            for (std::size_t t = 0; t < in.size(); ++t)
                in[t] = static_cast<float>(0.5 * std::sin(omega * t));

            HostBuffer buffer(1, preparedSize);
            for (std::size_t start = 0, block = 0; start < in.size(); ++block)
            {
                // The last block is cut to what remains of the 20000 input samples.
                const int count = std::min<int>((*pattern)[block % pattern->size()], static_cast<int>(in.size() - start));
                std::copy(in.begin() + start, in.begin() + start + count, buffer.data[0].begin());
                passThrough(stage, buffer, count, 1);
                std::copy(buffer.data[0].begin(), buffer.data[0].begin() + count, out.begin() + start);
                start += count;
            }

            // Least-squares fit of a sin + b cos over the settled part.
            double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
            // The first 2048 output samples are skipped so that the filters' start-up transient
            // stays out of the fit.
            for (std::size_t t = 2048; t < out.size(); ++t)
            {
                const double s = std::sin(omega * t), c = std::cos(omega * t);
                ss += s * s; cc += c * c; sc += s * c; ys += out[t] * s; yc += out[t] * c;
            }
            const double det = ss * cc - sc * sc;
            // Solves the 2 by 2 normal equations for a and b; a sin + b cos is a sine of amplitude
            // hypot(a, b) whose phase atan2(b, a) becomes a delay of minus phase over omega
            // samples.
            const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
            const double amplitude = std::hypot(a, b);
            const double delay = -std::atan2(b, a) / omega;
            double residual = 0;
            for (std::size_t t = 2048; t < out.size(); ++t)
                residual = std::max(residual, std::fabs(out[t] - (a * std::sin(omega * t) + b * std::cos(omega * t))));

            EXPECT_NEAR(amplitude, 0.5, 0.5 * 1e-4);
            // The measured delay need not be a whole number while the reported latency is, so it
            // is held only to within 1.5 samples.
            EXPECT_NEAR(delay, stage.latencySamples, 1.5) << "measured delay " << delay;
            EXPECT_LT(residual, 1e-6);
        }
}
