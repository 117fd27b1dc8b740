#pragma once

// Counts the heap operations this thread makes while a HeapActivity is alive.
// The program replaces every form of operator new and delete and the C
// allocation functions, so allocations inside the C++ library, the framework
// and the FFT library are seen too. Other threads are never counted.
class HeapActivity
{
public:
    HeapActivity() noexcept;
    ~HeapActivity();
    HeapActivity(const HeapActivity&) = delete;
    HeapActivity& operator=(const HeapActivity&) = delete;

    // Allocations (including reallocations) and releases since construction.
    long allocations() const noexcept;
    long releases() const noexcept;

private:
    long allocationsAtStart;
    long releasesAtStart;
    bool wasCounting;
};
