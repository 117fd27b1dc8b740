#pragma once

#include "oversampling/MultiChannelBuffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A block processor over several channels: prepare sizes it, process runs one
// channel's block and returns where that channel's output lies. On its own it
// passes the input through. Owners hold the concrete class by value, so the
// destructor is not virtual.
class StreamProcessorClass
{
public:
    // outSize 0 means inSize.
    virtual void prepare(std::size_t channelCount, std::size_t inputSize, std::size_t outputSize = 0);
    // Takes min(count, inSize) samples; the rest of the block is zero.
    virtual double* process(std::size_t channel, const double* data, std::size_t count);

    MultiChannelBuffer input;
    std::uint64_t channels = 0;
    std::uint64_t inSize = 0;
    std::uint64_t outSize = 0;
    std::vector<double*> outputs;
    std::uint64_t inputRate = 0;       // Hz, set by the owner after a design
    std::uint64_t outputRate = 0;      // Hz, set by the owner after a design

protected:
    StreamProcessorClass() = default;
    ~StreamProcessorClass() = default;
    StreamProcessorClass(const StreamProcessorClass&) = default;
    StreamProcessorClass& operator=(const StreamProcessorClass&) = default;
};

class ResamplingBaseClass : public StreamProcessorClass
{
protected:
    ResamplingBaseClass() = default;
    ~ResamplingBaseClass() = default;
    ResamplingBaseClass(const ResamplingBaseClass&) = default;
    ResamplingBaseClass& operator=(const ResamplingBaseClass&) = default;
};
