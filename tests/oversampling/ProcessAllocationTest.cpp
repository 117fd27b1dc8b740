/*
 * Replaces the global operator new and delete so that C++ heap allocations can be counted while an
 * atomic flag is up. The test then checks that an OversamplingStage, once configured, can upsample
 * and downsample two channels for several blocks, including a shorter middle block, without
 * allocating. A fresh stage's first configuration is counted too, which proves the counter sees
 * allocations.
 */
#include "oversampling/OversamplingStage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

// Counts the program's C++ allocations while a flag is up, so that the block
// path can be checked to allocate nothing.
namespace
{
std::atomic<bool> countingAllocations { false };
std::atomic<long> allocationCount { 0 };
} // namespace

// A zero-size request still asks malloc for one byte, so each new returns a distinct non-null
// pointer, and a failed malloc throws bad_alloc as operator new must.
void* operator new(std::size_t size)
{
    if (countingAllocations.load())
        ++allocationCount;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

TEST(OversamplingStage, BlocksAllocateNothing)
{
    for (int factor : { 2, 3, 8, 128 })
    {
        OversamplingStage stage;
        stage.configureOversampling(factor, 48000.0, 512, true);
        std::vector<float> left(512, 0.25f), right(512, -0.25f);
        float* channels[2] = { left.data(), right.data() };

        allocationCount = 0;
        countingAllocations = true;
        for (int block = 0; block < 3; ++block)
        {
            const int count = block == 1 ? 100 : 512;
            // Reconfiguring with false on every block, with 100 samples in the middle one, lies
            // inside the counted window, so it must reuse what the first configuration built.
            stage.configureOversampling(factor, 48000.0, count, false);
            double* const* rows = stage.upsampleChannels(channels, count, 2);
            stage.downsampleChannels(rows, stage.highRateCount(count), channels, count, 2);
        }
        countingAllocations = false;
        EXPECT_EQ(allocationCount.load(), 0) << "x" << factor;

        // The counter does see allocations: a first configuration makes some.
        OversamplingStage fresh;
        countingAllocations = true;
        fresh.configureOversampling(factor, 48000.0, 512, true);
        countingAllocations = false;
        EXPECT_GT(allocationCount.load(), 0);
    }
}
