#include "TableSampling.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace
{
struct FloatLine
{
    float intercept;
    float slope;
};

// The single-precision line closest to two knots. Where the intercept is
// large against the values (a steep flank far from x = 0), its rounding
// alone would break continuity at the knots; trying slopes a few steps
// either side of the nearest float lets the intercept's rounding cancel.
FloatLine lineThroughKnots(double x0, double y0, double x1, double y1)
{
    const float nearestSlope = static_cast<float>((y1 - y0) / (x1 - x0));
    FloatLine best{};
    double bestError = HUGE_VAL;
    for (int step = 0; step <= 16; ++step)
    {
        // 0, +1, -1, +2, -2, ...: on equal error the smaller change wins.
        const int offset = (step + 1) / 2 * (step % 2 == 1 ? 1 : -1);
        float slope = nearestSlope;
        for (int k = 0; k < std::abs(offset); ++k)
            slope = std::nextafter(slope, offset > 0 ? HUGE_VALF : -HUGE_VALF);
        if ((slope < 0.0f) != (nearestSlope < 0.0f))
            continue;   // never flip the characteristic's direction
        const double b = slope;
        const float intercept = static_cast<float>(0.5 * ((y0 - b * x0) + (y1 - b * x1)));
        const double error = std::fmax(std::fabs(intercept + b * x0 - y0), std::fabs(intercept + b * x1 - y1));
        if (error < bestError)
        {
            bestError = error;
            best = { intercept, slope };
        }
    }
    return best;
}
} // namespace

std::vector<float> sampleSegmentPairs(const Characteristic& f, double xmin, float scale, int segments)
{
    std::vector<double> knotX(segments + 1);
    std::vector<double> knotY(segments + 1);
    for (int i = 0; i <= segments; ++i)
    {
        knotX[i] = xmin + i / static_cast<double>(scale);
        knotY[i] = f(knotX[i]);
        if (!std::isfinite(knotY[i]))
            throw std::runtime_error("characteristic is not finite at a knot");
    }
    std::vector<float> pairs;
    pairs.reserve(2 * segments);
    for (int i = 0; i < segments; ++i)
    {
        const FloatLine line = lineThroughKnots(knotX[i], knotY[i], knotX[i + 1], knotY[i + 1]);
        pairs.push_back(line.intercept);
        pairs.push_back(line.slope);
    }
    return pairs;
}

float domainScale(double xmin, double xmax, int segments)
{
    return static_cast<float>(segments / (xmax - xmin));
}

std::vector<float> sampleSegmentBlock(const Characteristic& f, double xmin, float scale, int segments)
{
    std::vector<float> block = { static_cast<float>(xmin), static_cast<float>(segments), scale };
    const std::vector<float> pairs = sampleSegmentPairs(f, xmin, scale, segments);
    block.insert(block.end(), pairs.begin(), pairs.end());
    return block;
}
