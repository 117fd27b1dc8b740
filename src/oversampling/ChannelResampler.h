#pragma once

#include "oversampling/MultiChannelBuffer.h"
#include "oversampling/PartitionedConvolver.h"
#include "oversampling/PolyphaseFilter.h"

#include <cstddef>
#include <vector>

class TRDFT;

// One channel of a polyphase resampler. A call may consume any number of
// input samples up to blockSize and delivers the output samples that belong
// to them, as though the stream had arrived in full blocks: count * L for
// an interpolator, count / M for a decimator (count a multiple of M). The
// output row holds outLength = ceil(blockSize * L / M) samples, the first
// of them this call's.
class ChannelResampler
{
public:
    // Re-cuts the filter's partitions for this block size (resizing the
    // shared transform when needed) and clears all history.
    void setUp(PolyphaseFilter& polyphaseFilter, TRDFT& transform, std::size_t inputBlockSize);

    // Takes min(count, blockSize) samples.
    double* process(const double* input, std::size_t count);

    double* outputRow() noexcept { return output.row(0); }
    std::size_t outLength() const noexcept { return output.columnCount(); }

    std::size_t blockSize = 0;
    std::size_t fftSize = 0;
    TRDFT* fft = nullptr;
    std::vector<PartitionedConvolver> convolvers;
    PolyphaseFilter* filter = nullptr;
    MultiChannelBuffer split;          // decimator: the input split by phase
    MultiChannelBuffer output;         // one row of outLength samples
    double carry = 0.0;                // decimator: head start on the next block's first sample

private:
    void interpolate(const double* input, std::size_t count);
    void decimate(const double* input, std::size_t outputCount);
};
