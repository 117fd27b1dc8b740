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
    const std::size_t taken = std::min(count, blockSize);
    if (filter->mode == ResamplerMode::Decimate)
        decimate(input, taken / filter->downFactor);
    else
        interpolate(input, taken);
    return output.row(0);
}

// The output is the zero-stuffed input through the prototype: output sample
// c * L + i comes from branch i alone. The convolver takes a piece that
// crosses one of its block boundaries in two pushes.
void ChannelResampler::interpolate(const double* input, std::size_t count)
{
    const std::size_t l = filter->upFactor;
    double* out = output.row(0);
    PartitionedConvolver& convolver = convolvers[0];
    for (std::size_t done = 0; done < count;)
    {
        const std::size_t taken = convolver.push(input + done, count - done);
        for (std::size_t i = 0; i < l; ++i)
        {
            const double* r = convolver.convolve(filter->branches[i]);
            for (std::size_t c = 0; c < taken; ++c)
                out[(done + c) * l + i] = r[c];
        }
        done += taken;
    }
}

// y[m] = sum_k h[k] x[m M - k]. Input phase r meets branch M - r one output
// sample later, so the last of those products belongs to the first sample of
// the next piece (or the next call) and is carried there. All phases push
// the same lengths, so their convolvers split pieces at the same places.
void ChannelResampler::decimate(const double* input, std::size_t outputCount)
{
    const std::size_t m = filter->downFactor;
    for (std::size_t r = 0; r < m; ++r)
    {
        double* phase = split.row(r);
        for (std::size_t c = 0; c < outputCount; ++c)
            phase[c] = input[c * m + r];
    }

    double* out = output.row(0);
    for (std::size_t done = 0; done < outputCount;)
    {
        const std::size_t taken = convolvers[0].push(split.row(0) + done, outputCount - done);
        const double* y0 = convolvers[0].convolve(filter->branches[0]);
        double* piece = out + done;
        std::copy(y0, y0 + taken, piece);
        piece[0] += carry;
        carry = 0.0;

        for (std::size_t r = 1; r < m; ++r)
        {
            convolvers[r].push(split.row(r) + done, taken);
            const double* y = convolvers[r].convolve(filter->branches[m - r]);
            for (std::size_t c = 1; c < taken; ++c)
                piece[c] += y[c - 1];
            carry += y[taken - 1];
        }
        done += taken;
    }
}
