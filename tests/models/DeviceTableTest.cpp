/*
 * Checks the piecewise-linear device tables against their stated domains and shapes. Each table is
 * either evaluated through evaluateSegment or read as raw pairs, with the intercept at even index
 * and the slope at odd index. The tests cover header fields, continuity between neighbouring
 * segments, spot values within 2 %, end slopes, slope signs, off regions, odd symmetry and plateau
 * levels. The shared deviceTables list drives the header and continuity checks, so a table added
 * there is covered by both.
 */
#include "models/DeviceTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Most tests need only the evaluated value; EndSlopes reads the slope from evaluateSegment
// directly.
double valueAt(const SegmentTable& table, double x)
{
    return evaluateSegment(table, x).value;
}

// One row of expectations per table: a name for failure messages, the domain start, and the scale
// the header must hold in block[2].
struct NamedTable
{
    const char* name;
    const SegmentTable* table;
    double xmin;
    float scale;
};

// Scale is segments per unit of x, so 1999/width fixes the domain. For example, 1999/14 starting
// at -4 spans -4 to 10. The Knee's 1999/30 from -15 spans -15 to 15.
const NamedTable deviceTables[] = {
    { "EmitterFollower", &EmitterFollowerTable, -4.0, 1999.0f / 14.0f },
    { "Diode", &DiodeTable, -1.0, 181.727f },
    { "Knee", &KneeTable, -15.0, 1999.0f / 30.0f },
    { "El34Push", &El34PushCurrentTable, -100.0, 1999.0f / 200.0f },
    { "El34Pull", &El34PullCurrentTable, -100.0, 1999.0f / 200.0f },
    { "6L6Push", &Tube6L6PushCurrentTable, -50.0, 1999.0f / 100.0f },
    { "6L6Pull", &Tube6L6PullCurrentTable, -50.0, 1999.0f / 100.0f },
};

TEST(DeviceTables, HeadersDescribeTheirDomains)
{
    for (const NamedTable& t : deviceTables)
    {
        EXPECT_EQ(t.table->xmin(), t.xmin) << t.name;
        EXPECT_EQ(t.table->segmentCount(), 1999) << t.name;
        // Exact float equality: the stored header word must be the very float these expressions
        // produce.
        EXPECT_EQ(t.table->block[2], t.scale) << t.name;
    }
    // The drive inlines these header constants (the diode's is 1999/11
    // rounded to 181.727).
    EXPECT_EQ(static_cast<double>(EmitterFollowerTable.block[2]), 142.7857208251953);
    // Widening to double exposes the exact float rounding, so a header rounded differently fails
    // here even when it is close.
    EXPECT_EQ(static_cast<double>(DiodeTable.block[2]), 181.7270050048828);
}

// Adjacent segment lines meet at the knots, to 1e-6 of the table's range.
void expectContinuousAtKnots(const char* name, const float* pairs, int segments, double xmin, double scale)
{
    // The first pass finds the largest |a + b x| over all knots, so the continuity tolerance
    // scales with the table's own magnitude.
    double range = 0.0;
    for (int i = 0; i <= segments; ++i)
    {
        // The end point i == segments has no segment of its own, so the last segment's line is
        // used there.
        const int segment = i < segments ? i : segments - 1;
        const double x = xmin + i / scale;
        range = std::fmax(range, std::fabs(pairs[2 * segment] + pairs[2 * segment + 1] * x));
    }
    double worst = 0.0;
    // Only interior knots are checked. Segment i-1 and segment i are both evaluated at their
    // shared knot xmin + i/scale.
    for (int i = 1; i < segments; ++i)
    {
        const double knot = xmin + i / scale;
        // Casting the slope to double keeps the product from adding float rounding to the measured
        // gap.
        const double left = pairs[2 * (i - 1)] + static_cast<double>(pairs[2 * i - 1]) * knot;
        const double right = pairs[2 * i] + static_cast<double>(pairs[2 * i + 1]) * knot;
        worst = std::fmax(worst, std::fabs(left - right));
    }
    // For example, a table whose largest knot value is 0.46 may have gaps of at most 4.6e-7.
    EXPECT_LE(worst, 1e-6 * range) << name;
}

TEST(DeviceTables, SegmentsMeetAtTheKnots)
{
    for (const NamedTable& t : deviceTables)
        expectContinuousAtKnots(t.name, t.table->pairs(), 1999, t.table->xmin(), t.table->scale());
    expectContinuousAtKnots("TriodeGridCurrent", TriodeGridCurrentPairs, triodeSegmentCount,
                            triodeGridCurrentXmin, triodeGridCurrentScale);
    expectContinuousAtKnots("TriodeCathodeCurrent", TriodeCathodeCurrentPairs, triodeSegmentCount,
                            triodeCathodeCurrentXmin, triodeCathodeCurrentScale);
}

struct TellingValue
{
    const char* name;
    const SegmentTable* table;
    double x;
    double expected;
};

TEST(DeviceTables, TellingValuesWithinTwoPercent)
{
    const TellingValue values[] = {
        { "EmitterFollower", &EmitterFollowerTable, 1.0, 0.41 },
        { "EmitterFollower", &EmitterFollowerTable, 4.5, 3.843 },
        { "EmitterFollower", &EmitterFollowerTable, 6.4, 5.727 },
        { "EmitterFollower", &EmitterFollowerTable, 10.0, 9.144 },
        { "Diode", &DiodeTable, 0.5, 1.7e-4 },
        { "Diode", &DiodeTable, 0.7, 0.0113 },
        { "Diode", &DiodeTable, 1.0, 0.282 },
        { "Diode", &DiodeTable, 2.0, 1.89 },
        { "Diode", &DiodeTable, 10.0, 15.81 },
        { "Knee", &KneeTable, -1.0, 1.196 },
        { "Knee", &KneeTable, -0.5, 0.726 },
        { "Knee", &KneeTable, 1.0, -1.196 },
        { "Knee", &KneeTable, 3.0, -1.563 },
        { "El34Push", &El34PushCurrentTable, 15.5, 0.0344 },
        { "El34Push", &El34PushCurrentTable, 18.0, 0.455 },
        { "El34Push", &El34PushCurrentTable, 20.0, 0.46 },
        { "El34Pull", &El34PullCurrentTable, 10.0, 0.465 },
        { "El34Pull", &El34PullCurrentTable, 14.0, 0.131 },
        { "El34Pull", &El34PullCurrentTable, 16.0, 0.0029 },
        { "6L6Push", &Tube6L6PushCurrentTable, 0.0, 0.0015 },
        { "6L6Push", &Tube6L6PushCurrentTable, 2.0, 0.0302 },
        { "6L6Push", &Tube6L6PushCurrentTable, 4.0, 0.204 },
        { "6L6Push", &Tube6L6PushCurrentTable, 5.0, 0.279 },
        { "6L6Pull", &Tube6L6PullCurrentTable, -3.0, 0.283 },
        { "6L6Pull", &Tube6L6PullCurrentTable, 0.0, 0.0694 },
        { "6L6Pull", &Tube6L6PullCurrentTable, 2.0, 0.0043 },
        { "6L6Pull", &Tube6L6PullCurrentTable, 5.0, 6e-5 },
    };
    // The tolerance is relative. For the 6L6 pull value of 6e-5 the allowed band is only ±1.2e-6.
    for (const TellingValue& v : values)
        EXPECT_NEAR(valueAt(*v.table, v.x), v.expected, 0.02 * std::fabs(v.expected)) << v.name << " at " << v.x;
}

TEST(DeviceTables, EndSlopes)
{
    EXPECT_NEAR(evaluateSegment(EmitterFollowerTable, 10.0).slope, 0.797, 0.02 * 0.797);
    EXPECT_NEAR(evaluateSegment(DiodeTable, 10.0).slope, 1.75, 0.02 * 1.75);
}

// Sign of every slope over a table: +1 all rising (or flat), -1 all falling.
bool slopesHaveSign(const SegmentTable& table, double sign)
{
    // Walks only the slope entries. A zero slope passes for either sign.
    for (int i = 0; i < table.segmentCount(); ++i)
        if (sign * table.pairs()[2 * i + 1] < 0.0f)
            return false;
    return true;
}

TEST(DeviceTables, MonotonicCharacteristics)
{
    EXPECT_TRUE(slopesHaveSign(EmitterFollowerTable, +1.0));
    EXPECT_TRUE(slopesHaveSign(DiodeTable, +1.0));
    EXPECT_TRUE(slopesHaveSign(KneeTable, -1.0));
    EXPECT_TRUE(slopesHaveSign(El34PushCurrentTable, +1.0));
    EXPECT_TRUE(slopesHaveSign(El34PullCurrentTable, -1.0));
    EXPECT_TRUE(slopesHaveSign(Tube6L6PushCurrentTable, +1.0));
    EXPECT_TRUE(slopesHaveSign(Tube6L6PullCurrentTable, -1.0));
}

TEST(DeviceTables, DriveDevicesAreOffAtLowVoltage)
{
    // The off region is swept in 0.05 steps from the domain start -4 up to 0.2 for the emitter
    // follower, and from -1 to 0.3 for the diode.
    for (double x = -4.0; x <= 0.2; x += 0.05)
        EXPECT_LT(std::fabs(valueAt(EmitterFollowerTable, x)), 1e-6) << x;
    for (double x = -1.0; x <= 0.3; x += 0.05)
        EXPECT_LT(std::fabs(valueAt(DiodeTable, x)), 1e-5) << x;
}

TEST(DeviceTables, KneeIsOddWithPlateausOfHalfPi)
{
    // The 0.37 step falls between knots, so interpolated points are compared as well as knot
    // values.
    for (double x = 0.0; x <= 15.0; x += 0.37)
        EXPECT_NEAR(valueAt(KneeTable, -x), -valueAt(KneeTable, x), 1e-6) << x;
    EXPECT_NEAR(valueAt(KneeTable, 0.0), 0.0, 1e-6);
    // Beyond |x| = 6 the Knee must sit within 1e-4 of ±π/2, with the sign opposite to x.
    const double halfPi = 0.5 * M_PI;
    for (double x = 6.0; x <= 15.0; x += 0.5)
    {
        EXPECT_NEAR(valueAt(KneeTable, -x), halfPi, 1e-4) << x;
        EXPECT_NEAR(valueAt(KneeTable, x), -halfPi, 1e-4) << x;
    }
}

// Over [from, to] the table stays within `spread` of `level` (relative).
void expectLevel(const char* name, const SegmentTable& table, double from, double to, double level, double spread)
{
    // Samples 65 evenly spaced points, ends included up to accumulated rounding.
    for (double x = from; x <= to; x += (to - from) / 64.0)
        EXPECT_NEAR(valueAt(table, x), level, spread * level) << name << " at " << x;
}

TEST(DeviceTables, TubePlateausAndCutOffs)
{
    expectLevel("El34Push plateau", El34PushCurrentTable, 20.0, 100.0, 0.46, 0.02);
    expectLevel("El34Pull plateau", El34PullCurrentTable, -100.0, 10.0, 0.465, 0.02);
    expectLevel("6L6Push plateau", Tube6L6PushCurrentTable, 5.0, 50.0, 0.279, 0.02);
    expectLevel("6L6Pull plateau", Tube6L6PullCurrentTable, -50.0, -3.0, 0.283, 0.02);
    // "About 1e-7 below 10" and "about 1e-6 at 20": the right order of magnitude.
    expectLevel("El34Push cut-off", El34PushCurrentTable, -100.0, 10.0, 1e-7, 0.9);
    EXPECT_NEAR(valueAt(El34PullCurrentTable, 20.0), 1e-6, 0.9e-6);
    EXPECT_GT(valueAt(El34PullCurrentTable, 100.0), 0.0);
}
} // namespace
