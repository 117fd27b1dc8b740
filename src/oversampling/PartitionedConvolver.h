#pragma once

#include "oversampling/AlignedVector.h"
#include "oversampling/MultiChannelBuffer.h"
#include "oversampling/PolyphaseFilter.h"

#include <cstddef>
#include <cstdint>

class TRDFT;

// Cuts every branch of `filter` into partitions of partitionLength taps and
// stores their spectra (conjugate sign) at the transform's current size.
// Uses the transform's buffer as scratch.
void preparePartitions(PolyphaseFilter& filter, std::size_t partitionLength, TRDFT& fft);

// Uniformly partitioned overlap-save convolution of a stream with a branch
// cut by preparePartitions for the same length and transform. The stream
// may arrive in pieces of any length: the newest ring block fills up over
// several pushes, and while it is partial its window (zeros where samples
// are still missing) is transformed again on every push. This adds no
// delay: each convolve returns the outputs of exactly the samples pushed
// last, and pieces give the same stream as whole blocks.
class PartitionedConvolver
{
public:
    // fft must already have its size n >= 2 * partitionLength. Clears the
    // input history: a reconfigured stream starts from silence.
    void setUp(TRDFT& transform, std::size_t partitionLength, std::size_t partitionCount);

    // Appends as many of the count samples as fit into the newest block
    // (starting a new block when it is full) and returns how many it took:
    // a piece that crosses a block boundary takes two pushes.
    std::size_t push(const double* source, std::size_t count);

    // Returns the outputs of the samples taken by the last push, valid until
    // the shared transform runs again.
    const double* convolve(const PolyphaseBranch& branch);

    MultiChannelBuffer delayLine;      // spectra of the last P input windows
    std::size_t partitionLength = 0;   // a
    std::size_t fftSize = 0;           // n
    TRDFT* fft = nullptr;
    std::size_t newestBlock = 0;
    std::size_t blockCount = 0;        // f, with f * a >= n
    std::size_t ringLength = 0;        // R = f * a
    std::size_t writePosition = 0;     // ring offset just after the newest block
    std::size_t fill = 0;              // samples in the newest block, 1 ... a
    std::size_t lastPushed = 0;        // samples taken by the last push
    AlignedVector ring;
    std::size_t delayIndex = 0;        // delayLine row of the newest window
    std::size_t delayLength = 0;       // P
    const double* result = nullptr;
};
