/*
 * Builds the tube tables for the tests from two smooth synthetic laws. Each law is sampled into
 * 2000 straight-line pieces stored as float (intercept, slope) pairs, and the two arrays are
 * handed to TriodeTables.
 */
#include "PreampTestSupport.h"

#include <cmath>

namespace
{
double softplus(double x)
{
    // Above 30, log1p(exp(x)) equals x to double precision, so x is returned directly; this also
    // keeps exp from overflowing for large x.
    return x > 30.0 ? x : std::log1p(std::exp(x));
}

// Smooth triode-like laws sampled into (intercept, slope) pairs.
template <typename Law>
std::vector<float> samplePairs(double xmin, double scale, Law law)
{
    std::vector<float> pairs(4000);
    for (int i = 0; i < 2000; ++i)
    {
        // Piece i spans 1 / scale; for the grid law this covers -4 up to about 400.
        const double x0 = xmin + i / scale;
        const double x1 = xmin + (i + 1) / scale;
        const double slope = (law(x1) - law(x0)) * scale;
        // The intercept makes the line pass through law(x0), and the slope makes it reach law(x1).
        pairs[2 * i] = static_cast<float>(law(x0) - slope * x0);
        pairs[2 * i + 1] = static_cast<float>(slope);
    }
    return pairs;
}
} // namespace

const TriodeTables& testTriodeTables()
{
    static const std::vector<float> grid = samplePairs(-4.0, 4.95049524307251, [](double v) {
        return 3.917e-8 + 1e-4 * std::pow(softplus(3.0 * v - 1.0), 1.5);
    });
    static const std::vector<float> cathode = samplePairs(-9.0, 4.889975547790527, [](double d) {
        return 4e-4 * std::pow(softplus(d + 1.2), 1.5);
    });
    // The vectors are static, so the pointers handed to the tables stay valid.
    static const TriodeTables tables(grid.data(), cathode.data());
    return tables;
}
