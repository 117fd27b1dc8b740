#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// Controls of one preamp channel as the processor keeps them. The parameter
// listener writes the knobs from any thread; the stage update copies the
// tone knobs into the snapshot on the audio thread and builds the model from
// that copy only.
struct PreampChannelSettings
{
    std::array<std::atomic<std::uint8_t>, 6> knobs { 50, 50, 50, 50, 50, 50 };  // Gain, Bass, Middle, Treble, Presence, Volume (0..100)
    std::uint8_t voicing = 0;                          // 3 = Modern (SL/HL only)
    std::array<std::uint8_t, 5> snapshot { 50, 50, 50, 50, 50 };  // knobs 0..4 copied by the update; the model is built from these
    std::uint8_t familyVariant = 0;                    // 0: CL/HL, 1: CR/SL
    std::uint8_t toneSwitch = 0;                       // Bright on CL/CR, Contour on SL/HL
};
