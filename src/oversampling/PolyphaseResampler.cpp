/*
 * Prepares one channel resampler per channel from the shared filter and transform. It then routes
 * each channel's block through that channel's own resampler and publishes the returned row as its
 * output.
 */
#include "oversampling/PolyphaseResampler.h"

void PolyphaseResampler::prepare(std::size_t channelCount, std::size_t blockSize, std::size_t)
{
    StreamProcessorClass::prepare(channelCount, blockSize, blockSize);
    channelResamplers.resize(channelCount);
    for (std::size_t c = 0; c < channelCount; ++c)
    {
        channelResamplers[c].setUp(filter, fft, blockSize);
        outputs[c] = channelResamplers[c].outputRow();
    }
    // With no channels, outSize is 0.
    outSize = channelCount > 0 ? channelResamplers[0].outLength() : 0;
}

double* PolyphaseResampler::process(std::size_t channel, const double* data, std::size_t count)
{
    outputs[channel] = channelResamplers[channel].process(data, count);
    return outputs[channel];
}
