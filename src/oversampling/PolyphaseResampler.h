#pragma once

#include "oversampling/ChannelResampler.h"
#include "oversampling/PolyphaseFilter.h"
#include "oversampling/RealFourierTransform.h"
#include "oversampling/StreamProcessor.h"

#include <cstddef>
#include <vector>

// Integer-factor resampler over several channels. designFilter on `filter`,
// then prepare, then one process per channel and block. All channels share
// one transform as scratch, so they must run on one thread, one at a time.
class PolyphaseResampler final : public ResamplingBaseClass
{
public:
    PolyphaseResampler() = default;

    // Up to blockSize input samples per call and channel; the output size follows
    // from the filter. The third argument is ignored. Clears all history.
    void prepare(std::size_t channelCount, std::size_t blockSize, std::size_t ignored = 0) override;

    // Takes up to inSize samples (a decimator: a multiple of its factor) and
    // returns a row whose first count * L / M samples are their output, as
    // though the stream had come in full blocks. The row holds outSize
    // samples and stays valid until the next prepare.
    double* process(std::size_t channel, const double* data, std::size_t count) override;

    TRDFT fft;
    PolyphaseFilter filter;
    std::vector<ChannelResampler> channelResamplers;
};
