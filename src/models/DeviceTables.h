#pragma once

#include "models/SegmentTable.h"

// The constant device characteristics shared by every channel and instance.
// Each SegmentTable has 1999 segments; the comment gives its domain.

// Drive pedal: emitter voltage of the buffer transistors versus base voltage.
extern const SegmentTable EmitterFollowerTable;      // -4 .. 10
// Clipping, rail and plate-clamp diodes: current versus voltage.
extern const SegmentTable DiodeTable;                // -1 .. 10

// Output tubes: plate-voltage knee and the push/pull currents versus
// differential grid drive.
extern const SegmentTable KneeTable;                 // -15 .. 15
extern const SegmentTable El34PushCurrentTable;      // -100 .. 100
extern const SegmentTable El34PullCurrentTable;      // -100 .. 100
extern const SegmentTable Tube6L6PushCurrentTable;   // -50 .. 50
extern const SegmentTable Tube6L6PullCurrentTable;   // -50 .. 50

// Preamp triode: 2000 (intercept, slope) pairs each, no header, single
// precision; the preamp widens them into WideSegmentTables.
constexpr int triodeSegmentCount = 2000;
// Grid current Ig(Vgk), domain -4 .. 400.
constexpr double triodeGridCurrentXmin = -4.0;
constexpr double triodeGridCurrentScale = static_cast<float>(2000.0 / 404.0);
extern const float TriodeGridCurrentPairs[4000];
// Cathode current Ik(Vgk + Vpk * inverseMu), domain -9 .. 400.
constexpr double triodeCathodeCurrentXmin = -9.0;
constexpr double triodeCathodeCurrentScale = static_cast<float>(2000.0 / 409.0);
extern const float TriodeCathodeCurrentPairs[4000];
