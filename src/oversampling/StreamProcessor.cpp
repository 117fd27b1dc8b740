/*
 * Sizes the per-channel input rows and points each channel's output at its own input row, so this
 * base processing passes samples straight through.
 */
#include "oversampling/StreamProcessor.h"

#include <algorithm>

void StreamProcessorClass::prepare(std::size_t channelCount, std::size_t inputSize, std::size_t outputSize)
{
    channels = channelCount;
    inSize = inputSize;
    outSize = outputSize == 0 ? inputSize : outputSize;
    input.resize(channelCount, inputSize);
    outputs.resize(channelCount);
    for (std::size_t c = 0; c < channelCount; ++c)
        outputs[c] = input.row(c);
}

double* StreamProcessorClass::process(std::size_t channel, const double* data, std::size_t count)
{
    double* row = input.row(channel);
    const std::size_t taken = std::min<std::size_t>(count, inSize);
    std::copy(data, data + taken, row);
    // Short blocks are zero-padded: with inSize 64 and count 40, samples 40 to 63 become 0.
    std::fill(row + taken, row + inSize, 0.0);
    return row;
}
