#pragma once

#include "oversampling/PolyphaseFilter.h"
#include "oversampling/PolyphaseResampler.h"

#include <cstddef>

// The pair of resamplers that lift host blocks to the model rate and bring
// them back, the model rate they imply, and the latency they add.
class OversamplingStage
{
public:
    // True when the model rate may have changed and every model stage must
    // recompute. A factor above 1 redesigns both filters when the factor, the
    // rate or the model rate changed (or when forced) and only re-prepares
    // when a longer block arrives than prepared for (returning false then).
    // Factor 1 leaves the resamplers as they are.
    bool configureOversampling(int factor, double sampleRate, int maxBlockSize, bool force);

    // Host channels (float) -> up-sampler output rows at the model rate;
    // returns the row pointers. The first highRateCount(count) samples of
    // each row belong to this block; a short block continues the stream
    // exactly where the last one ended.
    double* const* upsampleChannels(const float* const* hostChannels, int count, int channelCount);

    // The first highRateLength samples of each high-rate row (highRateCount
    // of the host block) -> the first `count` samples of each host channel.
    void downsampleChannels(double* const* highRateRows, std::size_t highRateLength,
                            float* const* hostChannels, int count, int channelCount);

    // Up-sampler outSize: prepared block size x factor.
    std::size_t highRateLength() const;

    // High-rate samples that a host block of count samples becomes: count
    // (at most the prepared size) x factor.
    std::size_t highRateCount(int count) const;

    FilterDesignSettings designSettings { 2000.0, -125.0, -1000.0, true, 8 };
    PolyphaseResampler upsampler;
    PolyphaseResampler downsampler;
    double modelSampleRate = 44100.0;
    int latencySamples = 0;            // what the processor reports to the host

private:
    void rebuild(int factor, double sampleRate, std::size_t blockSize);
};
