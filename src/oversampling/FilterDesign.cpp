/*
 * Designs the low-pass for one integer resampling step. Kaiser estimates from the settings set the
 * length, rounded so every branch gets a power-of-two tap count. A windowed sinc is built,
 * optionally replaced by its minimum-phase version through a zero-padded FFT, scaled by L when
 * interpolating, and dealt out into polyphase branches. The latency comes from where the largest
 * tap lands.
 */
#include "oversampling/KaiserWindow.h"
#include "oversampling/MinimumPhase.h"
#include "oversampling/PolyphaseFilter.h"
#include "oversampling/PowerOfTwo.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr double pi = 3.14159265358979323846;

// Windowed sinc with cutoff `relativeCutoff` (fraction of the Nyquist
// frequency of the rate it runs at), centred on the middle of the window.
void makeWindowedSinc(AlignedVector& h, const AlignedVector& window, double relativeCutoff)
{
    const std::size_t length = window.size();
    h.resize(0);
    h.resize(length);
    const double centre = (static_cast<double>(length) - 1.0) / 2.0;
    for (std::size_t i = 0; i < length; ++i)
    {
        const double x = pi * relativeCutoff * (static_cast<double>(i) - centre);
        // x is zero only at the centre tap of an odd length, where the sinc takes its limit,
        // relativeCutoff.
        const double sinc = x == 0.0 ? relativeCutoff : relativeCutoff * std::sin(x) / x;
        h[i] = sinc * window[i];
    }
}

void convertToMinimumPhase(AlignedVector& h, std::uint64_t fftSizeFactor)
{
    const std::size_t length = h.size();
    MPTransform transform;
    // The FFT is a power of two at least fftSizeFactor times the length, e.g. 512 taps x 8 = 4096
    // points; only the first length values of the result are kept.
    transform.setSize(static_cast<std::uint32_t>(nextPow2(length * fftSizeFactor)));
    double* d = transform.data();
    std::fill(d, d + transform.size(), 0.0);
    std::copy(h.begin(), h.end(), d);
    transform.makeMinimumPhase();
    std::copy(d, d + length, h.begin());
}

// Index of the first tap with the largest magnitude.
std::size_t peakIndex(const AlignedVector& h)
{
    std::size_t peak = 0;
    for (std::size_t i = 1; i < h.size(); ++i)
        if (std::fabs(h[i]) > std::fabs(h[peak]))
            peak = i;
    return peak;
}
} // namespace

void designFilter(PolyphaseFilter& filter, std::uint64_t inputRate, std::uint64_t upFactor,
                  std::uint64_t downFactor, const FilterDesignSettings& settings)
{
    const std::uint64_t l = upFactor;
    const std::uint64_t m = downFactor;
    filter.inputRate = inputRate;
    filter.upFactor = l;
    filter.downFactor = m;
    filter.outputRate = inputRate * l / m;
    filter.minimumPhase = settings.minimumPhase;
    // Any L of 1 counts as decimation, including L = M = 1.
    filter.mode = l == 1 ? ResamplerMode::Decimate : ResamplerMode::Interpolate;

    const double highRate = static_cast<double>(inputRate * l);
    const double transitionRadians = 2.0 * pi * settings.transitionWidth / highRate;
    const KaiserParameters kaiser = kaiserParameters(-settings.attenuation, transitionRadians);

    // Every branch gets a power-of-two number of taps.
    const std::uint64_t length = nextPow2(kaiser.length / l) * l;

    // For 48 kHz, L = 2 and the default settings the estimate is 393 taps; 393 / 2 = 196 rounds up
    // to 256, giving 512 taps, 256 per branch.
    WindowFunction window;
    window.makeKaiser(length, kaiser.beta);

    // This is the lower rate's Nyquist frequency plus cutoffOffset, as a fraction of the high
    // rate's Nyquist frequency: at 96 kHz with L = 2 it is 2 * (-1000 / 96000 + 0.25) = 0.479,
    // i.e. 23 kHz.
    const double relativeCutoff =
        2.0 * (settings.cutoffOffset / highRate + 0.5 / static_cast<double>(std::max(l, m)));
    AlignedVector h;
    makeWindowedSinc(h, window.values, relativeCutoff);

    if (settings.minimumPhase)
        convertToMinimumPhase(h, settings.fftSizeFactor);

    if (filter.mode == ResamplerMode::Interpolate)
        for (double& tap : h)
            tap *= static_cast<double>(l);

    const std::uint64_t branchCount = filter.mode == ResamplerMode::Interpolate ? l : m;
    const std::size_t tapsPerBranch = length / branchCount;
    filter.branches.resize(branchCount);
    for (std::uint64_t k = 0; k < branchCount; ++k)
    {
        AlignedVector& taps = filter.branches[k].taps;
        taps.resize(tapsPerBranch);
        for (std::size_t j = 0; j < tapsPerBranch; ++j)
            taps[j] = h[j * branchCount + k];
    }

    // For the interpolator M is 1, so this is the peak's index at the high rate; the decimator
    // divides it down to output samples.
    filter.latency = peakIndex(h) / m;
}
