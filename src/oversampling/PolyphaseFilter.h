#pragma once

#include "oversampling/AlignedVector.h"
#include "oversampling/MultiChannelBuffer.h"

#include <cstdint>
#include <vector>

class TRDFT;

struct FilterDesignSettings
{
    double transitionWidth = 2000.0;   // Hz
    double attenuation = -125.0;       // dB, stop-band level (negative)
    double cutoffOffset = -1000.0;     // Hz, from the Nyquist frequency of the lower rate
    bool minimumPhase = true;
    std::uint64_t fftSizeFactor = 8;   // minimum-phase FFT size / filter length
};

enum class ResamplerMode : std::int32_t
{
    Interpolate = 0,
    Decimate = 1
};

// One polyphase component of the prototype: its taps, and the FFT spectra of
// its partitions once a resampler has cut it for a block size.
struct PolyphaseBranch
{
    MultiChannelBuffer spectra;        // one row per partition, fftSize values each
    std::uint64_t partitionLength = 0;
    std::uint64_t fftSize = 0;
    TRDFT* fft = nullptr;
    AlignedVector taps;

    std::size_t partitionCount() const noexcept { return spectra.rowCount(); }
};

struct PolyphaseFilter
{
    std::uint64_t inputRate = 0;       // Hz
    std::uint64_t upFactor = 1;        // L
    std::uint64_t downFactor = 1;      // M
    std::uint64_t outputRate = 0;      // Hz
    std::uint64_t latency = 0;         // output samples up to the largest tap
    bool minimumPhase = false;
    ResamplerMode mode = ResamplerMode::Interpolate;
    std::vector<PolyphaseBranch> branches;
};

// Kaiser-windowed sinc low-pass for resampling inputRate by L/M (one of them
// 1), optionally made minimum phase, split into max(L, M) branches. Branch k,
// tap j is prototype tap j * branchCount + k. The interpolator's taps carry
// the gain L that restores the level of the zero-stuffed input.
void designFilter(PolyphaseFilter& filter, std::uint64_t inputRate, std::uint64_t upFactor,
                  std::uint64_t downFactor, const FilterDesignSettings& settings);
