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

// Uniformly partitioned overlap-save convolution of a stream, pushed in
// blocks of partitionLength samples, with a branch cut by preparePartitions
// for the same length and transform. Adds no delay: each convolve returns
// the output that belongs to the block pushed last.
class PartitionedConvolver
{
public:
    // fft must already have its size n >= 2 * partitionLength. Clears the
    // input history: a reconfigured stream starts from silence.
    void setUp(TRDFT& transform, std::size_t partitionLength, std::size_t partitionCount);

    // Takes min(count, a) samples; the rest of the block is zero.
    void push(const double* source, std::size_t count);

    // Returns a samples, valid until the shared transform runs again.
    const double* convolve(const PolyphaseBranch& branch);

    MultiChannelBuffer delayLine;      // spectra of the last P input windows
    std::size_t partitionLength = 0;   // a
    std::size_t fftSize = 0;           // n
    TRDFT* fft = nullptr;
    std::size_t newestBlock = 0;
    std::size_t blockCount = 0;        // f, with f * a >= n
    std::size_t ringLength = 0;        // R = f * a
    std::size_t writePosition = 0;     // ring offset just after the newest sample
    AlignedVector ring;
    std::size_t delayIndex = 0;        // delayLine row of the newest window
    std::size_t delayLength = 0;       // P
    const double* result = nullptr;
};
