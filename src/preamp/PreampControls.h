#pragma once

#include "preamp/PreampChannelSettings.h"
#include "preamp/PreampState.h"

#include <cstdint>

// Turns a channel's snapshot into pot positions (knob/100 kept inside
// [0.001, 0.999], so no pot part becomes a short or an open circuit) and runs
// the state's circuit update with them.
void applyPreampControls(const PreampChannelSettings& settings, double sampleRate, PreampState& state, bool reset);

// Linear gain after the preamp for a Volume knob value (single precision).
float preampVolumeGainFor(std::uint8_t volume);
