/*
 * Tests the filter design path from its building blocks up. nextPow2, besselI0 and
 * kaiserParameters size and shape a Kaiser window, designFilter builds a polyphase prototype and
 * splits it into branches, and MPTransform turns a prototype into its minimum-phase form. Lengths,
 * latencies and branch layouts are checked against a table for each rate and factor.
 * reassemblePrototype puts the branches back in order so that the prototype's peak and spectrum
 * can be measured.
 */
#include "FilterTestSupport.h"

#include "oversampling/KaiserWindow.h"
#include "oversampling/MinimumPhase.h"
#include "oversampling/PolyphaseFilter.h"
#include "oversampling/PowerOfTwo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{
constexpr double pi = 3.14159265358979323846;
// designFilter reads the minimumPhase and fftSizeFactor members of these settings, and the Kaiser
// checks below repeat 125 dB and 2000 Hz by hand.
const FilterDesignSettings processorSettings { 2000.0, -125.0, -1000.0, true, 8 };

std::size_t prototypeLength(const PolyphaseFilter& filter)
{
    // Assumes at least one branch and equal branch lengths, which the layout checks below also
    // expect.
    return filter.branches.size() * filter.branches[0].taps.size();
}
} // namespace

TEST(NextPow2, RoundsUpToPowersOfTwo)
{
    // 196 to 256 is the per-branch step of the 588-tap, three-branch design in the table below;
    // the last case needs 64-bit arithmetic.
    const std::pair<std::uint64_t, std::uint64_t> cases[] = {
        { 1, 1 }, { 2, 2 }, { 3, 4 }, { 196, 256 }, { 256, 256 }, { 257, 512 }, { (1ull << 40) + 1, 1ull << 41 },
    };
    for (const auto& [x, expected] : cases)
        EXPECT_EQ(nextPow2(x), expected) << x;
}

TEST(BesselI0, MatchesTheSeriesOverTheDesignRange)
{
    EXPECT_EQ(besselI0(0.0), 1.0);
    for (double x = 0.25; x <= 15.0; x += 0.25)
    {
        // Power series: sum over k of ((x/2)^k / k!)^2.
        double term = 1.0, sum = 1.0;
        for (int k = 1; k < 200; ++k)
        {
            term *= (x / 2.0) / k;
            sum += term * term;
        }
        // A ratio gives a relative error, which suits a function that grows as steeply as I0.
        ASSERT_NEAR(besselI0(x) / sum, 1.0, 1e-13) << "x = " << x;
    }
}

TEST(KaiserWindow, IsSymmetricWithUnitPeakAndTheKaiserShape)
{
    // dw is the 2000 Hz transition as an angle at 96 kHz; the length 393 matches the 48000 x2 row
    // of the design table.
    const KaiserParameters k = kaiserParameters(125.0, 2.0 * pi * 2000.0 / 96000.0);
    EXPECT_NEAR(k.beta, 12.81626, 1e-12);
    EXPECT_EQ(k.length, 393u);

    WindowFunction window;
    window.makeKaiser(8, k.beta);
    EXPECT_EQ(window.type, WindowType::Kaiser);
    for (std::size_t i = 0; i < 8; ++i)
        ASSERT_EQ(window.values[i], window.values[7 - i]);
    // Both ends equal I0(0) / I0(beta), so each value is I0(beta * sqrt(1 - r^2)) / I0(beta) with
    // r running from -1 to 1; index 3 of 8 gives r = -1/7.
    EXPECT_NEAR(window.values[0], 1.0 / besselI0(k.beta), 1e-20);
    const double r = 2.0 * 3.0 / 7.0 - 1.0;
    EXPECT_NEAR(window.values[3], besselI0(k.beta * std::sqrt(1.0 - r * r)) / besselI0(k.beta), 1e-15);
}

TEST(KaiserParameters, FollowTheThreeAttenuationRanges)
{
    const double dw = 0.1;
    const KaiserParameters low = kaiserParameters(20.0, dw);
    EXPECT_EQ(low.length, 59u);
    // At 20 dB beta is zero, so the window is rectangular.
    EXPECT_EQ(low.beta, 0.0);
    const KaiserParameters mid = kaiserParameters(40.0, dw);
    // In the middle range, 40 dB gives (40 - 7.95) / (2.285 * 0.1) = 140.3, which rounds up to
    // 141, plus one is 142; beta is computed from A - 21 = 19.
    EXPECT_EQ(mid.length, static_cast<std::uint64_t>(std::ceil(32.05 / 0.2285)) + 1);
    EXPECT_NEAR(mid.beta, 0.5842 * std::pow(19.0, 0.4) + 0.07886 * 19.0, 1e-15);
}

// Lengths for every rate and factor the processor uses: Kaiser's N, both
// prototype lengths, and the minimum-phase FFT size.
TEST(DesignFilter, LengthsFollowTheDesignTable)
{
    struct Row
    {
        std::uint64_t rate, factor, n, upLength, downLength, fftSize;
    };
    const Row table[] = {
        { 44100, 2, 361, 512, 512, 4096 },       { 44100, 3, 541, 768, 1024, 8192 },
        { 44100, 4, 721, 1024, 1024, 8192 },     { 44100, 8, 1440, 2048, 2048, 16384 },
        { 44100, 16, 2878, 4096, 4096, 32768 },  { 48000, 2, 393, 512, 512, 4096 },
        { 48000, 3, 588, 768, 1024, 8192 },      { 48000, 4, 784, 1024, 1024, 8192 },
        { 48000, 8, 1567, 2048, 2048, 16384 },   { 48000, 16, 3132, 4096, 4096, 32768 },
        { 48000, 32, 6263, 8192, 8192, 65536 },  { 48000, 64, 12524, 16384, 16384, 131072 },
        { 48000, 128, 25047, 32768, 32768, 262144 },
    };
    for (const Row& row : table)
    {
        SCOPED_TRACE(std::to_string(row.rate) + " x" + std::to_string(row.factor));
        const double highRate = static_cast<double>(row.rate * row.factor);
        // Trace for 48000 x3: Kaiser gives 588 taps, 588 / 3 = 196 per branch rounds to 256, so
        // the interpolator has 768 taps; the decimator prototype is nextPow2(588) = 1024 and keeps
        // 1023 after dropping 1024 mod 3.
        EXPECT_EQ(kaiserParameters(125.0, 2.0 * pi * 2000.0 / highRate).length, row.n);

        PolyphaseFilter up, down;
        designFilter(up, row.rate, row.factor, 1, processorSettings);
        designFilter(down, row.rate * row.factor, 1, row.factor, processorSettings);
        EXPECT_EQ(prototypeLength(up), row.upLength);
        // A decimator whose factor is no power of two leaves len mod M taps out.
        EXPECT_EQ(down.branches.size() * down.branches[0].taps.size(),
                  row.downLength - row.downLength % row.factor);
        // For x3 both sizes round to 8192: 768 * 8 = 6144 and 1024 * 8 = 8192.
        EXPECT_EQ(nextPow2(row.upLength * processorSettings.fftSizeFactor), row.fftSize);
        EXPECT_EQ(nextPow2(row.downLength * processorSettings.fftSizeFactor), row.fftSize);

        EXPECT_EQ(up.mode, ResamplerMode::Interpolate);
        EXPECT_EQ(up.branches.size(), row.factor);
        EXPECT_EQ(up.outputRate, row.rate * row.factor);
        EXPECT_EQ(nextPow2(up.branches[0].taps.size()), up.branches[0].taps.size());
        EXPECT_EQ(down.mode, ResamplerMode::Decimate);
        EXPECT_EQ(down.branches.size(), row.factor);
        EXPECT_EQ(down.outputRate, row.rate);
    }
}

TEST(DesignFilter, LatencyIsThePeakTapOverTheDownFactor)
{
    PolyphaseFilter up, down;
    designFilter(up, 48000, 2, 1, processorSettings);
    designFilter(down, 96000, 1, 2, processorSettings);
    // The prototype's largest tap is at index 7; the interpolator reports it directly and the
    // decimator reports 7 / 2 = 3 in output samples.
    EXPECT_EQ(up.latency, 7u);
    EXPECT_EQ(down.latency, 3u);

    const auto h = reassemblePrototype(down);
    const auto peak = std::max_element(h.begin(), h.end(), [](double a, double b) { return std::fabs(a) < std::fabs(b); });
    EXPECT_EQ(peak - h.begin(), 7);
}

// A filter with its zero outside the unit circle is reflected inside it:
// 0.5 + z^-1 has the same magnitude as 1 + 0.5 z^-1.
TEST(MPTransform, ReflectsZerosIntoTheUnitCircle)
{
    MPTransform transform;
    // The zero checks below rely on setSize leaving all the other samples at zero.
    transform.setSize(1024);
    transform.data()[0] = 0.5;
    transform.data()[1] = 1.0;
    transform.makeMinimumPhase();
    EXPECT_NEAR(transform.data()[0], 1.0, 1e-12);
    EXPECT_NEAR(transform.data()[1], 0.5, 1e-12);
    for (std::uint32_t i = 2; i < 1024; ++i)
        ASSERT_NEAR(transform.data()[i], 0.0, 1e-12) << "sample " << i;
}

// Given a transform large enough to keep cepstral aliasing negligible, the
// minimum-phase version of the linear-phase prototype keeps its magnitude
// response and moves its energy to the start.
TEST(MPTransform, KeepsTheMagnitudeAndFrontLoadsTheEnergy)
{
    FilterDesignSettings linear = processorSettings;
    linear.minimumPhase = false;
    PolyphaseFilter linearFilter;
    designFilter(linearFilter, 96000, 1, 2, linear);
    EXPECT_FALSE(linearFilter.minimumPhase);
    // The 512-tap symmetric prototype peaks at tap 255, and 255 over the factor 2 gives 127.
    EXPECT_EQ(linearFilter.latency, 255u / 2) << "a linear-phase peak sits in the middle";
    const auto hl = reassemblePrototype(linearFilter);

    MPTransform transform;
    transform.setSize(1u << 18);
    std::copy(hl.begin(), hl.end(), transform.data());
    transform.makeMinimumPhase();
    // Only the first prototype-length samples are kept, which is the truncation the energy check
    // allows for.
    const std::vector<double> hm(transform.data(), transform.data() + hl.size());

    const std::uint32_t n = 8192;
    TRDFT fl, fm;
    fl.setSize(n);
    fm.setSize(n);
    std::copy(hl.begin(), hl.end(), fl.data());
    std::copy(hm.begin(), hm.end(), fm.data());
    fl.transform(1);
    fm.transform(1);
    for (std::uint32_t k = 1; k < n / 2; ++k)
    {
        // Bin k sits as interleaved real and imaginary parts at 2k and 2k + 1; the loop skips the
        // DC and Nyquist bins.
        const double ml = std::hypot(fl.data()[2 * k], fl.data()[2 * k + 1]);
        const double mm = std::hypot(fm.data()[2 * k], fm.data()[2 * k + 1]);
        ASSERT_NEAR(mm, ml, 1e-5) << "bin " << k;
    }

    // Of all filters with one magnitude response, the minimum-phase one has
    // the most energy in every leading stretch of taps (up to the little
    // that truncating to the prototype length loses).
    double linearEnergy = 0.0, minimumEnergy = 0.0;
    for (std::size_t i = 0; i < hl.size(); ++i)
    {
        linearEnergy += hl[i] * hl[i];
        minimumEnergy += hm[i] * hm[i];
        ASSERT_GE(minimumEnergy, linearEnergy * (1.0 - 1e-5)) << "first " << i + 1 << " taps: " << minimumEnergy - linearEnergy;
    }
    EXPECT_GT(std::inner_product(hm.begin(), hm.begin() + 32, hm.begin(), 0.0), 0.9 * minimumEnergy);
}

TEST(DesignFilter, ReusesBranchesAcrossRedesigns)
{
    PolyphaseFilter filter;
    designFilter(filter, 48000, 4, 1, processorSettings);
    designFilter(filter, 48000, 2, 1, processorSettings);
    EXPECT_EQ(filter.branches.size(), 2u);
    EXPECT_EQ(filter.branches[0].taps.size(), 256u);
    EXPECT_EQ(filter.upFactor, 2u);
    // Latency is recomputed for the new factor and matches the fresh x2 design above rather than
    // the x4 value of 17.
    EXPECT_EQ(filter.latency, 7u);
}
