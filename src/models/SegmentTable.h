#pragma once

#include <cstdint>

// Piecewise-linear device characteristics and potentiometer tapers.
//
// A table stores, per segment, the intercept a (the line's value at x = 0) and
// the slope b, so one look-up gives both the value a + b*x and the Newton
// derivative b. Inputs outside the domain continue the end segments' lines.

struct SegmentValue
{
    double value;
    double slope;
};

// One contiguous block of floats: [xmin, M, scale, a0, b0, a1, b1, ...],
// with M segments and scale = M / (xmax - xmin).
struct SegmentTable
{
    const float* block = nullptr;

    double xmin() const noexcept { return block[0]; }
    int segmentCount() const noexcept { return static_cast<int>(block[1]); }
    double scale() const noexcept { return block[2]; }
    const float* pairs() const noexcept { return block + 3; }
};

// Double-precision characteristic whose (intercept, slope) pairs live in a
// separate array of 2N doubles.
struct WideSegmentTable
{
    double xmin = 0.0;
    double scale = 1.0;
    const double* pairs = nullptr;
    std::int32_t unused = 1;
    std::int32_t segmentCount = 0;
};

// Segment index for position t = (x - xmin) * scale: 0 below the domain and
// for NaN, the last segment at and above its end. Written without a float to
// integer conversion of out-of-range values, which would be undefined.
inline unsigned segmentIndex(double t, unsigned lastSegment) noexcept
{
    if (!(t >= 0.0))
        return 0;
    if (t >= static_cast<double>(lastSegment))
        return lastSegment;
    return static_cast<unsigned>(t);
}

inline SegmentValue evaluateSegment(const SegmentTable& table, double x) noexcept
{
    const float* block = table.block;
    const unsigned last = static_cast<unsigned>(static_cast<int>(block[1])) - 1u;
    const unsigned i = segmentIndex((x - static_cast<double>(block[0])) * static_cast<double>(block[2]), last);
    const double b = block[4 + 2 * i];
    return { static_cast<double>(block[3 + 2 * i]) + b * x, b };
}

inline SegmentValue evaluateSegment(const WideSegmentTable& table, double x) noexcept
{
    const unsigned last = static_cast<unsigned>(table.segmentCount) - 1u;
    const unsigned i = segmentIndex((x - table.xmin) * table.scale, last);
    const double b = table.pairs[2 * i + 1];
    return { table.pairs[2 * i] + b * x, b };
}

struct SteepestSegment
{
    float x;
    float slope;
};

// Inverse look-up by Newton steps on the segment lines: at most 10 steps,
// stopping once a step is no larger than the tolerance.
double solveTableInput(const SegmentTable& table, double target, double start, double tolerance);

// Left end of the segment with the largest |slope| (ties keep the earlier one)
// and that |slope|, in single precision.
SteepestSegment steepestSegmentStart(const SegmentTable& table);

// Potentiometer tapers: 0 linear, 1..6 the taper curves, 7 reverse linear,
// 8..13 the mirrored curves; any other code is linear.
using TaperType = int;
double applyTaper(double x, TaperType type);

// Curve k (0..5) of the six 22-segment audio tapers on [0, 1].
SegmentTable taperCurve(int k);
