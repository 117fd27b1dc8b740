#pragma once

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

// Flushes denormal results to zero and treats denormal inputs as zero while
// it lives, restoring the previous mode afterwards. The models decay towards
// rest points and would otherwise crawl through denormals in their tails.
class DenormalGuard
{
public:
#if defined(__SSE__)
    DenormalGuard() noexcept : saved(_mm_getcsr()) { _mm_setcsr(saved | flushToZero | denormalsAreZero); }
    ~DenormalGuard() { _mm_setcsr(saved); }
#else
    DenormalGuard() noexcept = default;
#endif
    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;

private:
#if defined(__SSE__)
    static constexpr unsigned flushToZero = 0x8000;
    static constexpr unsigned denormalsAreZero = 0x0040;
    unsigned saved;
#endif
};
