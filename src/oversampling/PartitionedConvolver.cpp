#include "oversampling/PartitionedConvolver.h"

#include "oversampling/RealFourierTransform.h"
#include "oversampling/PackedBinProducts.h"

#include <algorithm>

void preparePartitions(PolyphaseFilter& filter, std::size_t partitionLength, TRDFT& fft)
{
    const std::size_t n = fft.size();
    double* scratch = fft.data();
    for (PolyphaseBranch& branch : filter.branches)
    {
        const std::size_t tapCount = branch.taps.size();
        if (tapCount == 0)
            continue;

        branch.partitionLength = partitionLength;
        branch.fft = &fft;
        branch.fftSize = n;
        const std::size_t partitions = (tapCount + partitionLength - 1) / partitionLength;
        branch.spectra.resize(partitions, n);
        for (std::size_t j = 0; j < partitions; ++j)
        {
            const double* first = branch.taps.data() + j * partitionLength;
            const std::size_t used = std::min(partitionLength, tapCount - j * partitionLength);
            std::copy(first, first + used, scratch);
            std::fill(scratch + used, scratch + n, 0.0);
            fft.transform(TRDFT::forwardConjugate);
            std::copy(scratch, scratch + n, branch.spectra.row(j));
        }
    }
}

void PartitionedConvolver::setUp(TRDFT& transform, std::size_t a, std::size_t partitionCount)
{
    fft = &transform;
    partitionLength = a;
    fftSize = transform.size();
    const std::size_t n = fftSize;

    blockCount = n % a == 0 ? n / a : n / a + 2;
    ringLength = blockCount * a;
    ring.resize(ringLength);
    ring.fillZero();
    newestBlock = blockCount - 1;
    writePosition = 0;
    fill = a;                          // so that the first push starts block 0
    lastPushed = 0;

    delayLength = partitionCount;
    delayLine.resize(partitionCount, n);
    delayIndex = 0;
    result = nullptr;
}

std::size_t PartitionedConvolver::push(const double* source, std::size_t count)
{
    const std::size_t a = partitionLength;
    const std::size_t n = fftSize;

    // Only a full block makes room for a new one; until then the delay line
    // row of the newest window is overwritten, so older rows stay one block
    // apart and partition j keeps meeting the block j blocks back.
    const bool startsBlock = fill == a;
    if (startsBlock)
    {
        newestBlock = (newestBlock + 1) % blockCount;
        writePosition = (writePosition + a) % ringLength;
        delayIndex = (delayIndex + delayLength - 1) % delayLength;
        fill = 0;
    }
    double* block = ring.data() + newestBlock * a;
    const std::size_t taken = std::min(count, a - fill);
    std::copy(source, source + taken, block + fill);
    if (startsBlock)
        std::fill(block + taken, block + a, 0.0);
    fill += taken;
    lastPushed = taken;

    // The window is the n samples that end with the newest block.
    const std::size_t start = (writePosition + ringLength - n) % ringLength;
    const std::size_t beforeWrap = std::min(n, ringLength - start);
    double* window = fft->data();
    std::copy(ring.data() + start, ring.data() + start + beforeWrap, window);
    std::copy(ring.data(), ring.data() + (n - beforeWrap), window + beforeWrap);
    fft->transform(TRDFT::forwardConjugate);
    std::copy(window, window + n, delayLine.row(delayIndex));
    return taken;
}

const double* PartitionedConvolver::convolve(const PolyphaseBranch& branch)
{
    const std::size_t n = fftSize;
    const std::size_t half = n / 2;
    double* accumulator = fft->data();

    // Row (delayIndex + j) mod P holds the window of the block j blocks
    // back, which meets partition j of the branch.
    multiplySpectra(delayLine.row(delayIndex), branch.spectra.row(0), accumulator, half);
    for (std::size_t j = 1; j < delayLength; ++j)
        multiplyAccumulateSpectra(delayLine.row((delayIndex + j) % delayLength), branch.spectra.row(j),
                                  accumulator, half);
    fft->transform(TRDFT::inverseConjugate);

    // The first n - a values hold the circular wrap-around; the last a are
    // the newest block's outputs, and those of the samples pushed last
    // start lastPushed before its fill.
    result = accumulator + (n - partitionLength) + (fill - lastPushed);
    return result;
}
