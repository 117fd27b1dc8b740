#include "preamp/TriodeTables.h"

namespace
{
constexpr double gridXmin = -4.0;
constexpr double gridScale = static_cast<double>(2000.0f / 404.0f);
constexpr double cathodeXmin = -9.0;
constexpr double cathodeScale = static_cast<double>(2000.0f / 409.0f);
} // namespace

TriodeTables::TriodeTables(const float* gridCurrentPairs, const float* cathodeCurrentPairs)
    : gridPairs(gridCurrentPairs, gridCurrentPairs + 2 * segmentCount),
      cathodePairs(cathodeCurrentPairs, cathodeCurrentPairs + 2 * segmentCount),
      grid { gridXmin, gridScale, gridPairs.data(), 1, segmentCount },
      cathode { cathodeXmin, cathodeScale, cathodePairs.data(), 1, segmentCount },
      characteristic { &grid, &cathode, 0.011507479473948479 }
{
}
