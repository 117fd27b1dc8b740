#include "models/SegmentTable.h"

#include <array>

namespace
{
constexpr int curveCount = 6;
constexpr int knotCount = 23;
constexpr int segmentCount = knotCount - 1;
constexpr int blockSize = 3 + 2 * segmentCount;

// Knot values at x = i/22 of the six audio tapers, one row per knot and one
// column per curve; they differ in how much of the travel they give at mid
// position (0.0475 ... 0.296 at x = 0.5).
constexpr double knots[knotCount][curveCount] = {
    { 0.0, 0.0, 0.0, 0.0, 0.0, 0.0 },
    { 0.00036, 0.00036, 0.00082, 0.00082, 0.00082, 0.00082 },
    { 0.00249, 0.00306, 0.00595, 0.00878, 0.01161, 0.01726 },
    { 0.00686, 0.00834, 0.01416, 0.01693, 0.02463, 0.04002 },
    { 0.01116, 0.01316, 0.02168, 0.02525, 0.04313, 0.06576 },
    { 0.01359, 0.01530, 0.03152, 0.03956, 0.06586, 0.09303 },
    { 0.01561, 0.01682, 0.04790, 0.06162, 0.09030, 0.12202 },
    { 0.01823, 0.02170, 0.06856, 0.08758, 0.11884, 0.15384 },
    { 0.02018, 0.03545, 0.08823, 0.11485, 0.15066, 0.18646 },
    { 0.02745, 0.05364, 0.10677, 0.14212, 0.18247, 0.22283 },
    { 0.03809, 0.07182, 0.12949, 0.16939, 0.21429, 0.25919 },
    { 0.04750, 0.09375, 0.14778, 0.19667, 0.24611, 0.29556 },
    { 0.05989, 0.11977, 0.16995, 0.22394, 0.28192, 0.33192 },
    { 0.07920, 0.15273, 0.20328, 0.25828, 0.32535, 0.37889 },
    { 0.11386, 0.19864, 0.24889, 0.30389, 0.37697, 0.43505 },
    { 0.18250, 0.27636, 0.31202, 0.36965, 0.43939, 0.50727 },
    { 0.29432, 0.38841, 0.40212, 0.45995, 0.52061, 0.58909 },
    { 0.43068, 0.50659, 0.52838, 0.57480, 0.61434, 0.67091 },
    { 0.56932, 0.62591, 0.67409, 0.70283, 0.71535, 0.75778 },
    { 0.72330, 0.75273, 0.79520, 0.82101, 0.83778, 0.85616 },
    { 0.85511, 0.86182, 0.90707, 0.93471, 0.93471, 0.94424 },
    { 0.96409, 0.96927, 0.98184, 0.98329, 0.98424, 0.98919 },
    { 0.99425, 0.99475, 0.99722, 0.99733, 0.99744, 0.99800 },
};

// The first segment keeps the slope towards knot 1 but is lifted to start at
// 0.001, so a pot turned fully down never yields an exactly zero fraction.
constexpr double firstSegmentIntercept = 0.001;

constexpr std::array<float, curveCount * blockSize> buildBlocks()
{
    std::array<float, curveCount * blockSize> blocks{};
    for (int k = 0; k < curveCount; ++k)
    {
        const int base = k * blockSize;
        blocks[base + 0] = 0.0f;
        blocks[base + 1] = static_cast<float>(segmentCount);
        blocks[base + 2] = static_cast<float>(segmentCount);
        for (int i = 0; i < segmentCount; ++i)
        {
            const double slope = (knots[i + 1][k] - knots[i][k]) * segmentCount;
            const double intercept = i == 0 ? firstSegmentIntercept
                                            : knots[i][k] - slope * i / segmentCount;
            blocks[base + 3 + 2 * i] = static_cast<float>(intercept);
            blocks[base + 4 + 2 * i] = static_cast<float>(slope);
        }
    }
    return blocks;
}

constexpr std::array<float, curveCount * blockSize> taperBlocks = buildBlocks();
} // namespace

SegmentTable taperCurve(int k)
{
    return SegmentTable{ taperBlocks.data() + k * blockSize };
}
