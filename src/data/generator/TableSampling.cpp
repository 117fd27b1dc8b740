#include "TableSampling.h"

#include <cmath>
#include <stdexcept>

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
        // The intercept is fitted to the already rounded slope, splitting the
        // rounding error between both knots.
        const double slope = static_cast<float>((knotY[i + 1] - knotY[i]) / (knotX[i + 1] - knotX[i]));
        const double intercept = 0.5 * ((knotY[i] - slope * knotX[i]) + (knotY[i + 1] - slope * knotX[i + 1]));
        pairs.push_back(static_cast<float>(intercept));
        pairs.push_back(static_cast<float>(slope));
    }
    return pairs;
}

std::vector<float> sampleSegmentBlock(const Characteristic& f, double xmin, double xmax, int segments)
{
    const float scale = static_cast<float>(segments / (xmax - xmin));
    std::vector<float> block = { static_cast<float>(xmin), static_cast<float>(segments), scale };
    const std::vector<float> pairs = sampleSegmentPairs(f, xmin, scale, segments);
    block.insert(block.end(), pairs.begin(), pairs.end());
    return block;
}
