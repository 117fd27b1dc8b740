// Replacement allocation functions that forward to the C library's own
// allocator and count what the current thread does while it is counting.
#include "realtime/HeapActivity.h"

#include <cstddef>
#include <cstdlib>
#include <new>

extern "C"
{
// These are the C library's internal entry points; calling them reaches the real allocator without
// re-entering the replacements below.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace
{
// Plain thread-locals with constant initialisation: reading them allocates
// nothing, so they are safe inside the allocator itself.
thread_local bool counting = false;
// The counters are per thread, so allocations made by other threads never change them.
thread_local long allocationCount = 0;
thread_local long releaseCount = 0;

void noteAllocation() noexcept
{
    // An allocation counts only while a HeapActivity is alive on this thread.
    if (counting)
        ++allocationCount;
}

void noteRelease(void* pointer) noexcept
{
    // Freeing null does nothing, so it is not counted as a release.
    if (counting && pointer != nullptr)
        ++releaseCount;
}

void* allocate(std::size_t size) noexcept
{
    noteAllocation();
    // A zero-size request asks for 1 byte, so operator new returns a distinct non-null pointer, as
    // the C++ standard requires.
    return __libc_malloc(size == 0 ? 1 : size);
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) noexcept
{
    noteAllocation();
    return __libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size);
}

void* orThrow(void* pointer)
{
    // The throwing forms of new turn null into bad_alloc; the nothrow forms return the null
    // pointer instead.
    if (pointer == nullptr)
        throw std::bad_alloc();
    return pointer;
}

void release(void* pointer) noexcept
{
    noteRelease(pointer);
    __libc_free(pointer);
}
} // namespace

// The constructor records the current totals and the previous flag, so nested activities each
// report only their own span, and the outer one keeps counting after an inner one ends.
HeapActivity::HeapActivity() noexcept
    : allocationsAtStart(allocationCount), releasesAtStart(releaseCount), wasCounting(counting)
{
    counting = true;
}

HeapActivity::~HeapActivity()
{
    counting = wasCounting;
}

long HeapActivity::allocations() const noexcept
{
    // The result is the difference since construction; for example, a start of 5 and a current
    // total of 8 give 3.
    return allocationCount - allocationsAtStart;
}

long HeapActivity::releases() const noexcept
{
    return releaseCount - releasesAtStart;
}

extern "C"
{
void* malloc(std::size_t size)
{
    noteAllocation();
    // Unlike allocate, malloc passes a size of zero through unchanged.
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    noteAllocation();
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, std::size_t size)
{
    // Every realloc counts as one allocation, including realloc(nullptr, 8).
    noteAllocation();
    return __libc_realloc(pointer, size);
}

void free(void* pointer)
{
    // free goes through release, so freeing null is not counted.
    release(pointer);
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    noteAllocation();
    return __libc_memalign(alignment, size);
}

void* memalign(std::size_t alignment, std::size_t size)
{
    noteAllocation();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size)
{
    // The alignment must be a power of two and at least sizeof(void*): 64 passes, while 24 fails
    // because 24 & 23 is 16. A rejected request returns before it is counted.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return 22; // EINVAL
    noteAllocation();
    void* pointer = __libc_memalign(alignment, size);
    // On failure *result is left untouched.
    if (pointer == nullptr)
        return 12; // ENOMEM
    *result = pointer;
    return 0;
}
}

// Every form of new funnels through allocate or allocateAligned, so each object counts exactly
// once.
void* operator new(std::size_t size) { return orThrow(allocate(size)); }
void* operator new[](std::size_t size) { return orThrow(allocate(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return orThrow(allocateAligned(size, alignment)); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return orThrow(allocateAligned(size, alignment)); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAligned(size, alignment);
}

// The size and alignment arguments are ignored because __libc_free takes any pointer from the C
// library allocator, memalign included.
void operator delete(void* pointer) noexcept { release(pointer); }
void operator delete[](void* pointer) noexcept { release(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { release(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { release(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { release(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { release(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { release(pointer); }
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept { release(pointer); }
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept { release(pointer); }
void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { release(pointer); }
void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { release(pointer); }
