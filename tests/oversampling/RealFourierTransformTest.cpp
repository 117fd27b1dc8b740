/*
 * Checks the TRDFT real transform, which works in place on data(), against direct sums. Its packed
 * layout puts bin 0 in slot 0, bin n/2 in slot 1 and bins 1 to n/2-1 as real/imaginary pairs from
 * slot 2. Modes 1 and 0 differ only in the sign of the imaginary parts, modes -1 and -2 undo them,
 * and any other mode leaves the data alone. The tests also cover resizing and check that packed
 * spectra multiplied by multiplySpectra or multiplyAccumulateSpectra give linear convolution after
 * an inverse.
 */
#include "FilterTestSupport.h"
#include "oversampling/RealFourierTransform.h"
#include "oversampling/PackedBinProducts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

// Copies only x.size() samples. Shorter signals therefore rely on the remaining slots being zero,
// as new places are after setSize.
void load(TRDFT& fft, const std::vector<double>& x)
{
    std::copy(x.begin(), x.end(), fft.data());
}
} // namespace

TEST(TRDFT, ForwardMatchesDirectSumInBothSignConventions)
{
    for (std::uint32_t n : { 2u, 4u, 8u, 64u, 1024u })
        for (int mode : { 1, 0 })
        {
            SCOPED_TRACE("n = " + std::to_string(n) + ", mode " + std::to_string(mode));
            const auto x = randomSignal(n, n);
            TRDFT fft;
            fft.setSize(n);
            load(fft, x);
            fft.transform(mode);

            // Mode 1 sums x[j] sin(angle) into the imaginary part and mode 0 sums its negative.
            const double imaginarySign = mode == 1 ? 1.0 : -1.0;
            const double tolerance = 1e-14 * n; // rounding of the direct sums grows with n
            for (std::uint32_t k = 0; k <= n / 2; ++k)
            {
                double re = 0.0, im = 0.0;
                for (std::uint32_t j = 0; j < n; ++j)
                {
                    const double angle = 2.0 * pi * j * k / n;
                    re += x[j] * std::cos(angle);
                    im += imaginarySign * x[j] * std::sin(angle);
                }
                // For real input, bins 0 and n/2 have no imaginary part, so both real parts share
                // the first pair; for n = 8, slot 1 holds bin 4.
                if (k == 0)
                    ASSERT_NEAR(fft.data()[0], re, tolerance);
                else if (k == n / 2)
                    ASSERT_NEAR(fft.data()[1], re, tolerance);
                else
                {
                    ASSERT_NEAR(fft.data()[2 * k], re, tolerance) << "bin " << k;
                    ASSERT_NEAR(fft.data()[2 * k + 1], im, tolerance) << "bin " << k;
                }
            }
        }
}

TEST(TRDFT, InverseModesUndoTheirForwardModes)
{
    // The forward transform matches the unscaled direct sum, so the 1/n scaling must sit in the
    // inverse for the round trip to return the samples.
    const std::pair<int, int> pairs[] = { { 1, -1 }, { 0, -2 } };
    for (std::uint32_t n : { 2u, 4u, 16u, 1024u, 262144u })
        for (const auto& [forward, inverse] : pairs)
        {
            const auto x = randomSignal(n, 7);
            TRDFT fft;
            fft.setSize(n);
            load(fft, x);
            fft.transform(forward);
            fft.transform(inverse);
            for (std::uint32_t i = 0; i < n; ++i)
                ASSERT_NEAR(fft.data()[i], x[i], 1e-13) << "n " << n << ", modes " << forward << "/" << inverse;
        }
}

TEST(TRDFT, ImpulsesGiveFlatAndSingleTurnSpectra)
{
    const std::uint32_t n = 256;
    TRDFT fft;
    fft.setSize(n);

    // An impulse at sample 0 makes every bin exactly 1, including bin n/2 in slot 1.
    fft.data()[0] = 1.0;
    fft.transform(1);
    EXPECT_EQ(fft.data()[0], 1.0);
    EXPECT_EQ(fft.data()[1], 1.0);
    for (std::uint32_t k = 1; k < n / 2; ++k)
    {
        ASSERT_NEAR(fft.data()[2 * k], 1.0, 1e-15);
        ASSERT_NEAR(fft.data()[2 * k + 1], 0.0, 1e-15);
    }

    for (int mode : { 1, 0 })
    {
        std::fill(fft.data(), fft.data() + n, 0.0);
        // An impulse at sample 1 puts bin k at angle 2 pi k / n. Bin 1 occupies slots 2 and 3, so
        // slot 3 shows the mode's sign: about plus or minus 0.0245 for n = 256.
        fft.data()[1] = 1.0;
        fft.transform(mode);
        const double expected = (mode == 1 ? 1.0 : -1.0) * std::sin(2.0 * pi / n);
        EXPECT_NEAR(fft.data()[3], expected, 1e-15) << "mode " << mode;
        EXPECT_NEAR(fft.data()[2], std::cos(2.0 * pi / n), 1e-15);
    }
}

TEST(TRDFT, UnknownModeLeavesDataUntouched)
{
    const auto x = randomSignal(64, 3);
    TRDFT fft;
    fft.setSize(64);
    for (int mode : { 2, -3, 42 })
    {
        load(fft, x);
        fft.transform(mode);
        for (std::size_t i = 0; i < x.size(); ++i)
            ASSERT_EQ(fft.data()[i], x[i]) << "mode " << mode;
    }
}

TEST(TRDFT, ResizingKeepsSamplesAndZeroFillsNewPlaces)
{
    TRDFT fft;
    fft.setSize(8);
    for (int i = 0; i < 8; ++i)
        fft.data()[i] = i + 1.0;
    fft.setSize(16);
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(fft.data()[i], i + 1.0);
    for (int i = 8; i < 16; ++i)
        ASSERT_EQ(fft.data()[i], 0.0);

    // The transform works at the new size.
    fft.transform(1);
    // Bin 0 is the plain sum of the samples, 1 + 2 + ... + 8 = 36; the zero-filled places add
    // nothing.
    EXPECT_DOUBLE_EQ(fft.data()[0], 36.0);
}

// Spectra multiplied bin by bin and transformed back give the linear
// convolution whenever the two lengths add up to at most n + 1; summing two
// products gives the sum of the two convolutions.
TEST(PackedBinProducts, GiveLinearConvolution)
{
    // The lengths 40 and 25 add up to 65 = n + 1, so the 64-sample linear convolution just fills
    // the buffer without wrapping around.
    const std::uint32_t n = 64;
    const auto x = randomSignal(40, 1);
    const auto y = randomSignal(25, 2);
    const auto z = randomSignal(25, 3);

    auto spectrumOf = [&](const std::vector<double>& s) {
        TRDFT fft;
        fft.setSize(n);
        load(fft, s);
        fft.transform(1);
        return std::vector<double>(fft.data(), fft.data() + n);
    };
    const auto sx = spectrumOf(x), sy = spectrumOf(y), sz = spectrumOf(z);

    TRDFT fft;
    fft.setSize(n);
    // The count is n / 2, the number of packed pairs in n doubles.
    multiplySpectra(sx.data(), sy.data(), fft.data(), n / 2);
    fft.transform(-1);
    for (std::size_t m = 0; m < n; ++m)
    {
        double expected = 0.0;
        for (std::size_t k = 0; k < y.size(); ++k)
            if (m >= k && m - k < x.size())
                expected += y[k] * x[m - k];
        ASSERT_NEAR(fft.data()[m], expected, 1e-12) << "sample " << m;
    }

    // multiplySpectra overwrites the time-domain result left in the buffer, and the accumulate
    // call adds sx times sz. By linearity the inverse then gives the convolution of x with y + z.
    multiplySpectra(sx.data(), sy.data(), fft.data(), n / 2);
    multiplyAccumulateSpectra(sx.data(), sz.data(), fft.data(), n / 2);
    fft.transform(-1);
    for (std::size_t m = 0; m < n; ++m)
    {
        double expected = 0.0;
        for (std::size_t k = 0; k < y.size(); ++k)
            if (m >= k && m - k < x.size())
                expected += (y[k] + z[k]) * x[m - k];
        ASSERT_NEAR(fft.data()[m], expected, 1e-12) << "sample " << m;
    }
}
