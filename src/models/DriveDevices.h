#pragma once

#include "models/DeviceTables.h"
#include "models/SegmentTable.h"

// Look-ups of the two fixed device tables of the drive pedal (the diode also
// clamps the power amp's plates) with their header constants written in, so
// the per-sample code skips the header loads.

// Emitter voltage of a buffer transistor for base voltage x (domain -4 ... 10).
inline SegmentValue emitterFollower(double x) noexcept
{
    const unsigned i = segmentIndex((x + 4.0) * 142.7857208251953, 1998u);
    const float* pair = EmitterFollowerTable.pairs() + 2 * i;
    const double b = pair[1];
    return { static_cast<double>(pair[0]) + b * x, b };
}

// Current of a clipping or rail diode for voltage x (domain -1 ... 10).
inline SegmentValue diode(double x) noexcept
{
    const unsigned i = segmentIndex((x + 1.0) * 181.7270050048828, 1998u);
    const float* pair = DiodeTable.pairs() + 2 * i;
    const double b = pair[1];
    return { static_cast<double>(pair[0]) + b * x, b };
}
