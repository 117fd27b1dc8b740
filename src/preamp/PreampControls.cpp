/*
 * Turns a channel's stored knob values into pot positions for the circuit update, and turns the
 * Volume knob into a gain read from taper curve 1.
 */
#include "preamp/PreampControls.h"

#include "models/SegmentTable.h"

#include <algorithm>

namespace
{
double knobPosition(std::uint8_t value)
{
    // E.g. 0 becomes 0.001, 100 becomes 0.999 and 50 stays 0.5.
    return std::clamp(value * 0.01, 0.001, 0.999);
}

// The spare controls the circuit update receives and ignores sit at mid travel.
constexpr double sparePosition = 0.5;
} // namespace

void applyPreampControls(const PreampChannelSettings& settings, double sampleRate, PreampState& state, bool reset)
{
    // Presence travels in extra[0]; Volume is not part of the circuit.
    const double extra[3] { knobPosition(settings.snapshot[4]), sparePosition, sparePosition };
    const std::uint8_t switches[2] { settings.familyVariant, settings.toneSwitch };
    state.circuitUpdate(settings.voicing, knobPosition(settings.snapshot[0]), knobPosition(settings.snapshot[1]),
                        knobPosition(settings.snapshot[2]), knobPosition(settings.snapshot[3]), extra, switches,
                        sampleRate, &state, reset);
}

float preampVolumeGainFor(std::uint8_t volume)
{
    const SegmentTable curve = taperCurve(1);
    const float d = std::clamp(static_cast<float>(volume * 0.01), 0.001f, 0.999f);
    const int last = curve.segmentCount() - 1;
    // A position beyond the table is capped to the last segment, whose line is then extended out
    // to d.
    const int index = std::min(static_cast<int>((d - curve.block[0]) * curve.block[2]), last);
    const float* pairs = curve.pairs();
    const float taper = d * pairs[2 * index + 1] + pairs[2 * index];
    return taper * 3.1622776601683795f;
}
