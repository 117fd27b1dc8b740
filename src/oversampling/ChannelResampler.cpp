#include "oversampling/ChannelResampler.h"

#include "oversampling/PowerOfTwo.h"
#include "oversampling/RealFourierTransform.h"

#include <algorithm>
#include <cstdint>

void ChannelResampler::setUp(PolyphaseFilter& polyphaseFilter, TRDFT& transform, std::size_t inputBlockSize)
{
    filter = &polyphaseFilter;
    fft = &transform;
    blockSize = inputBlockSize;
    const std::uint64_t l = filter->upFactor;
    const std::uint64_t m = filter->downFactor;
    const std::size_t outLength = (blockSize * l + m - 1) / m;
    output.resize(1, outLength);
    carry = 0.0;

    const bool decimating = filter->mode == ResamplerMode::Decimate;
    const std::size_t a = decimating ? outLength : blockSize;
    fftSize = 2 * nextPow2(a);
    if (fft->size() != fftSize)
        fft->setSize(static_cast<std::uint32_t>(fftSize));
    preparePartitions(*filter, a, *fft);

    if (decimating)
        split.resize(m, outLength);
    convolvers.resize(decimating ? m : 1);
    const std::size_t partitions = filter->branches[0].partitionCount();
    for (PartitionedConvolver& convolver : convolvers)
        convolver.setUp(*fft, a, partitions);
}

double* ChannelResampler::process(const double* input, std::size_t count)
{
    if (filter->mode == ResamplerMode::Decimate)
        decimate(input, count);
    else
        interpolate(input, count);
    return output.row(0);
}

// The output is the zero-stuffed input through the prototype: output sample
// c * L + i comes from branch i alone.
void ChannelResampler::interpolate(const double* input, std::size_t count)
{
    const std::size_t l = filter->upFactor;
    double* out = output.row(0);
    PartitionedConvolver& convolver = convolvers[0];
    convolver.push(input, count);
    for (std::size_t i = 0; i < l; ++i)
    {
        const double* r = convolver.convolve(filter->branches[i]);
        for (std::size_t c = 0; c < blockSize; ++c)
            out[c * l + i] = r[c];
    }
}

// y[m] = sum_k h[k] x[m M - k]. Input phase r meets branch M - r one output
// sample later, so the last of those products belongs to the next block's
// first sample and is carried there.
void ChannelResampler::decimate(const double* input, std::size_t count)
{
    const std::size_t m = filter->downFactor;
    const std::size_t outLength = output.columnCount();
    const std::size_t available = std::min(count, blockSize);
    for (std::size_t r = 0; r < m; ++r)
    {
        double* phase = split.row(r);
        for (std::size_t c = 0; c < outLength; ++c)
        {
            const std::size_t source = c * m + r;
            phase[c] = source < available ? input[source] : 0.0;
        }
    }

    double* out = output.row(0);
    convolvers[0].push(split.row(0), outLength);
    const double* y0 = convolvers[0].convolve(filter->branches[0]);
    std::copy(y0, y0 + outLength, out);
    out[0] += carry;
    carry = 0.0;

    for (std::size_t r = 1; r < m; ++r)
    {
        convolvers[r].push(split.row(r), outLength);
        const double* y = convolvers[r].convolve(filter->branches[m - r]);
        for (std::size_t c = 1; c < outLength; ++c)
            out[c] += y[c - 1];
        carry += y[outLength - 1];
    }
}
