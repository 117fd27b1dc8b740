/*
 * Implements the out-of-line segment-table helpers: a Newton inversion of a table, the search for
 * its steepest segment, and the potentiometer taper mapping built on taperCurve.
 */
#include "models/SegmentTable.h"

#include <cmath>

double solveTableInput(const SegmentTable& table, double target, double start, double tolerance)
{
    double x = start;
    for (int step = 0; step < 10; ++step)
    {
        const SegmentValue line = evaluateSegment(table, x);
        // Each step lands on the root of the current segment's line, so when the answer lies in
        // that segment the following delta is zero.
        const double delta = (line.value - target) / line.slope;
        x -= delta;
        if (std::fabs(delta) <= tolerance)
            break;
    }
    return x;
}

SteepestSegment steepestSegmentStart(const SegmentTable& table)
{
    const int count = table.segmentCount();
    const float* pairs = table.pairs();
    int steepest = 0;
    float steepestSlope = std::fabs(pairs[1]);
    for (int i = 1; i < count; ++i)
    {
        const float slope = std::fabs(pairs[2 * i + 1]);
        if (slope > steepestSlope)
        {
            steepest = i;
            steepestSlope = slope;
        }
    }
    // Pairs are interleaved (a, b), so odd offsets are slopes; the segment start is xmin + i /
    // scale, e.g. xmin 0, scale 22, segment 11 gives 0.5.
    const float x = static_cast<float>(table.block[0]) + static_cast<float>(steepest) / table.block[2];
    return { x, steepestSlope };
}

double applyTaper(double x, TaperType type)
{
    if (type >= 1 && type <= 6)
        return evaluateSegment(taperCurve(type - 1), x).value;
    if (type == 7)
        return 1.0 - x;
    // Mirrors the curve about both axes: the result is 1 - f(1 - x), e.g. x = 1 gives 1 - f(0).
    if (type >= 8 && type <= 13)
        return 1.0 - evaluateSegment(taperCurve(type - 8), 1.0 - x).value;
    return x;
}
