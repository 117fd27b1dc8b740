#pragma once

#include <algorithm>
#include <cstdint>

// A knob byte (0..100) as the pot position the drive and its level use: the
// product formed in double, rounded to single precision, then kept just inside
// 0..1 so that no pot section becomes a zero resistance.
inline float singlePrecisionKnobPosition(std::uint8_t knob) noexcept
{
    const float position = static_cast<float>(knob * 0.01);
    return std::clamp(position, 0.001f, 0.999f);
}
