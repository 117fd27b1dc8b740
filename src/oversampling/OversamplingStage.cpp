/*
 * Keeps a fixed two-channel up-sampler and a matching down-sampler around the model.
 * configureOversampling chooses between bypassing, re-preparing for a longer block, and
 * redesigning both filters. rebuild designs the up filter first because the down filter is
 * designed at its output rate and prepared for its output size. For each block, upsampleChannels
 * converts the host floats and lifts them, the model works on the returned rows, and
 * downsampleChannels brings highRateCount samples back to the host.
 */
#include "oversampling/OversamplingStage.h"

#include <algorithm>
#include <cstdint>

namespace
{
// The up-sampler always runs two channels, whatever the host bus, so that a
// change of bus layout never needs a rebuild.
constexpr std::size_t stageChannels = 2;
} // namespace

bool OversamplingStage::configureOversampling(int factor, double sampleRate, int maxBlockSize, bool force)
{
    // In bypass the resamplers keep their state, and the method returns true only when the rate
    // changed or force is set.
    if (factor <= 1)
    {
        if (sampleRate == modelSampleRate && !force)
            return false;
        modelSampleRate = sampleRate;
        latencySamples = 0;
        return true;
    }

    // A zero-length block still needs a one-sample preparation.
    const std::size_t blockSize = static_cast<std::size_t>(std::max(maxBlockSize, 1));

    // After a bypass modelSampleRate equals the host rate. It then differs from the up-sampler's
    // output rate, so a return to oversampling redesigns both filters.
    const bool designCurrent = static_cast<double>(upsampler.inputRate) == sampleRate
                               && upsampler.filter.upFactor == static_cast<std::uint64_t>(factor)
                               && static_cast<double>(upsampler.outputRate) == modelSampleRate;
    if (designCurrent && !force)
    {
        // Only a longer block re-prepares, which clears the resamplers' history; shorter blocks
        // reuse the prepared size.
        if (upsampler.inSize < blockSize)
        {
            upsampler.prepare(stageChannels, blockSize);
            downsampler.prepare(upsampler.channels, upsampler.outSize);
        }
        return false;
    }

    rebuild(factor, sampleRate, blockSize);
    return true;
}

void OversamplingStage::rebuild(int factor, double sampleRate, std::size_t blockSize)
{
    // Fractional rates are truncated to whole hertz.
    const auto baseRate = static_cast<std::uint64_t>(sampleRate);
    const auto l = static_cast<std::uint64_t>(factor);

    designFilter(upsampler.filter, baseRate, l, 1, designSettings);
    upsampler.inputRate = upsampler.filter.inputRate;
    upsampler.outputRate = upsampler.filter.outputRate;
    upsampler.prepare(stageChannels, blockSize);

    designFilter(downsampler.filter, upsampler.outputRate, 1, l, designSettings);
    downsampler.inputRate = downsampler.filter.inputRate;
    downsampler.outputRate = downsampler.filter.outputRate;
    downsampler.prepare(upsampler.channels, upsampler.outSize);

    modelSampleRate = static_cast<double>(upsampler.outputRate);
    // This is twice the decimator's peak position in host samples: a peak at tap 40 with factor 2
    // gives 20, which is reported as 40.
    latencySamples = static_cast<int>(2 * downsampler.filter.latency);
}

double* const* OversamplingStage::upsampleChannels(const float* const* hostChannels, int count, int channelCount)
{
    // Negative counts become zero, and host channels beyond the stage's two are ignored.
    const std::size_t channels = std::min<std::size_t>(static_cast<std::size_t>(std::max(channelCount, 0)),
                                                       upsampler.channels);
    const std::size_t samples = std::min<std::size_t>(static_cast<std::size_t>(std::max(count, 0)),
                                                      upsampler.inSize);
    for (std::size_t c = 0; c < channels; ++c)
    {
        double* row = upsampler.input.row(c);
        const float* host = hostChannels[c];
        for (std::size_t i = 0; i < samples; ++i)
            row[i] = static_cast<double>(host[i]);
        upsampler.process(c, row, samples);
    }
    return upsampler.outputs.data();
}

void OversamplingStage::downsampleChannels(double* const* highRateRows, std::size_t highRateLength,
                                           float* const* hostChannels, int count, int channelCount)
{
    const std::size_t channels = std::min<std::size_t>(static_cast<std::size_t>(std::max(channelCount, 0)),
                                                       downsampler.channels);
    const std::size_t samples = std::min<std::size_t>(static_cast<std::size_t>(std::max(count, 0)),
                                                      downsampler.outSize);
    for (std::size_t c = 0; c < channels; ++c)
    {
        const double* out = downsampler.process(c, highRateRows[c], highRateLength);
        float* host = hostChannels[c];
        for (std::size_t i = 0; i < samples; ++i)
            host[i] = static_cast<float>(out[i]);
    }
}

std::size_t OversamplingStage::highRateLength() const
{
    return upsampler.outSize;
}

std::size_t OversamplingStage::highRateCount(int count) const
{
    const std::size_t samples = std::min<std::size_t>(static_cast<std::size_t>(std::max(count, 0)), upsampler.inSize);
    // For a prepared size of 256 and factor 4, a count of 300 gives 256 x 4 = 1024.
    return samples * upsampler.filter.upFactor;
}
