#pragma once

#include <cmath>
#include <cstddef>

// True when none of the `count` values is NaN or infinite. Used once per block
// to find a model state that a runaway or non-finite signal has left unusable.
inline bool allFinite(const double* values, std::size_t count) noexcept
{
    for (std::size_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}
