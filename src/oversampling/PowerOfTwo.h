#pragma once

#include <cstdint>

// Smallest power of two >= x (x >= 1). Zero maps to zero.
constexpr std::uint64_t nextPow2(std::uint64_t x)
{
    x -= 1;
    x |= x >> 1;
    x |= x >> 2;
    x |= x >> 4;
    x |= x >> 8;
    x |= x >> 16;
    x |= x >> 32;
    return x + 1;
}
