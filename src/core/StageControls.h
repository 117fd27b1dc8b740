#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// Knob bytes and selections of the drive and the power amp, written by the
// parameter listener on any thread and read by the stage updates.
struct StageControls
{
    // model x 3 + knob (Gain, Tone, Level)
    std::array<std::atomic<std::uint8_t>, 6> driveKnobs { 0, 50, 50, 0, 50, 50 };
    // tube x 4 + knob (Master, Level, Presence, Depth)
    std::array<std::atomic<std::uint8_t>, 8> powerAmpKnobs { 30, 50, 50, 50, 30, 50, 50, 50 };
    std::atomic<std::uint8_t> selectedDrive { 0 };
    std::atomic<std::uint8_t> selectedChannel { 0 };
    std::atomic<std::uint8_t> selectedTube { 0 };
};
