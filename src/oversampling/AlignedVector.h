/*
 * Owns one block from aligned_alloc, released with free. count is the live length and capacity the
 * number of doubles allocated, which can exceed what was requested because the byte size is
 * rounded up to 64. Moves swap all three members rather than copy, so a moved-from vector keeps
 * what the target held.
 */
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

// A growable array of doubles whose storage is 64-byte aligned, so that the
// resampler's sample rows line up with cache lines and vector registers.
// Resizing keeps the existing values and zero-fills the new places.
class AlignedVector
{
public:
    static constexpr std::size_t alignment = 64;

    AlignedVector() = default;
    explicit AlignedVector(std::size_t initialCount) { resize(initialCount); }
    // Members start null and zero, so the copy assignment starts from an empty vector.
    AlignedVector(const AlignedVector& other) { *this = other; }
    AlignedVector(AlignedVector&& other) noexcept { swap(other); }
    ~AlignedVector() { std::free(values); }

    AlignedVector& operator=(const AlignedVector& other)
    {
        if (this != &other)
        {
            // Shrinking to zero first means the growth copies no old values, and memcpy then
            // overwrites the zero-filled places.
            resize(0);
            resize(other.count);
            if (other.count > 0)
                std::memcpy(values, other.values, other.count * sizeof(double));
        }
        return *this;
    }

    AlignedVector& operator=(AlignedVector&& other) noexcept
    {
        swap(other);
        return *this;
    }

    void resize(std::size_t newCount)
    {
        if (newCount > capacity)
        {
            // aligned_alloc needs a size that is a multiple of the alignment; e.g. 10 doubles are
            // 80 bytes, rounded up to 128, giving capacity 16.
            const std::size_t bytes = roundUpToAlignment(newCount * sizeof(double));
            auto* grown = static_cast<double*>(std::aligned_alloc(alignment, bytes));
            if (grown == nullptr)
                throw std::bad_alloc();
            if (count > 0)
                std::memcpy(grown, values, count * sizeof(double));
            std::free(values);
            values = grown;
            capacity = bytes / sizeof(double);
        }
        // Places between the old and new count are zeroed even when capacity already covered them,
        // because a shrink leaves stale values there.
        if (newCount > count)
            std::memset(values + count, 0, (newCount - count) * sizeof(double));
        count = newCount;
    }

    void fillZero()
    {
        if (count > 0)
            std::memset(values, 0, count * sizeof(double));
    }

    double* data() noexcept { return values; }
    const double* data() const noexcept { return values; }
    std::size_t size() const noexcept { return count; }
    bool empty() const noexcept { return count == 0; }
    double& operator[](std::size_t i) noexcept { return values[i]; }
    const double& operator[](std::size_t i) const noexcept { return values[i]; }
    double* begin() noexcept { return values; }
    double* end() noexcept { return values + count; }
    const double* begin() const noexcept { return values; }
    const double* end() const noexcept { return values + count; }

    void swap(AlignedVector& other) noexcept
    {
        std::swap(values, other.values);
        std::swap(count, other.count);
        std::swap(capacity, other.capacity);
    }

private:
    static std::size_t roundUpToAlignment(std::size_t bytes)
    {
        return (bytes + alignment - 1) / alignment * alignment;
    }

    double* values = nullptr;
    std::size_t count = 0;
    std::size_t capacity = 0;
};
