/*
 * Widens the float pairs into the vectors, then builds the descriptors from their data(). The
 * header declares the vectors first, so they exist before grid, cathode and characteristic are
 * initialised.
 */
#include "preamp/TriodeTables.h"

#include "models/DeviceTables.h"

TriodeTables::TriodeTables()
    : gridPairs(TriodeGridCurrentPairs, TriodeGridCurrentPairs + 2 * triodeSegmentCount),
      cathodePairs(TriodeCathodeCurrentPairs, TriodeCathodeCurrentPairs + 2 * triodeSegmentCount),
      grid { triodeGridCurrentXmin, triodeGridCurrentScale, gridPairs.data(), 1, triodeSegmentCount },
      cathode { triodeCathodeCurrentXmin, triodeCathodeCurrentScale, cathodePairs.data(), 1, triodeSegmentCount },
      characteristic { &grid, &cathode }
{
}
