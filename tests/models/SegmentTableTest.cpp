/*
 * Tests how segment tables turn an input into a value and a slope. Each segment is stored as an
 * (intercept, slope) pair, read here through pairs(), and evaluateSegment picks one segment by
 * position and returns the intercept plus the slope times the input. The tests check that inputs
 * at, below or beyond the domain ends, NaN and huge values all land on the first or last segment.
 * They also check that steepestSegmentStart and solveTableInput build on that same lookup, and
 * that applyTaper and taperCurve give the expected values at their knots.
 */
#include "models/DeviceTables.h"
#include "models/SegmentTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
double valueAt(const SegmentTable& table, double x)
{
    return evaluateSegment(table, x).value;
}

// Pair i starts at float 2 * i, so [0] is the intercept and [1] the slope, which is how the
// expectations below use them.
const float* segmentPair(const SegmentTable& table, int i)
{
    return table.pairs() + 2 * i;
}

TEST(SegmentLookUp, DomainEndsPickFirstAndLastSegment)
{
    const SegmentTable& table = EmitterFollowerTable;
    const float* first = segmentPair(table, 0);
    // These tests use index 1998 as the last pair of both EmitterFollowerTable and DiodeTable, and
    // -4 and 10 as the domain ends of EmitterFollowerTable.
    const float* last = segmentPair(table, 1998);
    const SegmentValue atMin = evaluateSegment(table, -4.0);
    EXPECT_EQ(atMin.slope, static_cast<double>(first[1]));
    EXPECT_DOUBLE_EQ(atMin.value, first[0] + first[1] * -4.0);
    const SegmentValue atMax = evaluateSegment(table, 10.0);
    EXPECT_EQ(atMax.slope, static_cast<double>(last[1]));
    EXPECT_DOUBLE_EQ(atMax.value, last[0] + last[1] * 10.0);
}

TEST(SegmentLookUp, OutsideTheDomainContinuesTheEndLines)
{
    const float* first = segmentPair(EmitterFollowerTable, 0);
    // Far below the domain the first line is extended rather than held flat; for this table that
    // gives a tiny negative value between -1e-9 and 0.
    const double farBelow = valueAt(EmitterFollowerTable, -1000.0);
    EXPECT_DOUBLE_EQ(farBelow, first[0] + first[1] * -1000.0);
    EXPECT_LT(farBelow, 0.0);
    EXPECT_GT(farBelow, -1e-9);

    const float* last = segmentPair(DiodeTable, 1998);
    EXPECT_DOUBLE_EQ(valueAt(DiodeTable, 20.0), last[0] + last[1] * 20.0);
    EXPECT_NEAR(valueAt(DiodeTable, 20.0), 15.81 + 1.75 * 10.0, 0.02 * 33.31);
}

TEST(SegmentLookUp, NanAndHugeInputsSelectValidSegments)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN selects the first segment, so the slope stays finite while the value, intercept plus
    // slope times NaN, is NaN.
    const SegmentValue atNan = evaluateSegment(DiodeTable, nan);
    EXPECT_TRUE(std::isnan(atNan.value));
    EXPECT_EQ(atNan.slope, static_cast<double>(segmentPair(DiodeTable, 0)[1]));
    // Positions too large for any segment index land on the last or first segment instead of
    // overflowing the index.
    EXPECT_EQ(evaluateSegment(DiodeTable, 1e300).slope, static_cast<double>(segmentPair(DiodeTable, 1998)[1]));
    EXPECT_EQ(evaluateSegment(DiodeTable, -1e300).slope, static_cast<double>(segmentPair(DiodeTable, 0)[1]));
}

TEST(SegmentLookUp, WideTableFollowsTheSameRule)
{
    const double pairs[6] = { 1.0, 2.0, 10.0, -1.0, 20.0, 0.5 };
    // The expectations trace the lookup: 0.5 falls in segment 1 (10 - x gives 9.5), 1.0 at the
    // upper end takes the last segment (20 + 0.5x gives 20.5), and -5 extends segment 0's line to
    // -9.
    const WideSegmentTable table{ 0.0, 3.0, pairs, 1, 3 };   // three segments on [0, 1]
    EXPECT_DOUBLE_EQ(evaluateSegment(table, -5.0).value, 1.0 + 2.0 * -5.0);
    EXPECT_DOUBLE_EQ(evaluateSegment(table, 0.5).value, 10.0 - 0.5);
    EXPECT_DOUBLE_EQ(evaluateSegment(table, 1.0).value, 20.0 + 0.5);
    EXPECT_DOUBLE_EQ(evaluateSegment(table, 7.0).slope, 0.5);
    EXPECT_TRUE(std::isnan(evaluateSegment(table, std::numeric_limits<double>::quiet_NaN()).value));
}

// Four segments on [0, 4] with slopes 1, -3, 3, 2: the tie between -3 and 3
// goes to the earlier segment.
const float tiedBlock[] = { 0.0f, 4.0f, 1.0f, 0.0f, 1.0f, 4.0f, -3.0f, -8.0f, 3.0f, 3.0f, 2.0f };

TEST(SteepestSegment, TiesKeepTheLeftSegment)
{
    const SteepestSegment steepest = steepestSegmentStart(SegmentTable{ tiedBlock });
    EXPECT_EQ(steepest.x, 1.0f);
    EXPECT_EQ(steepest.slope, 3.0f);
}

TEST(InverseSolve, FindsTheInputOfATargetValue)
{
    // The check is on the table value, not on the input, so any input that reaches the target
    // passes.
    const double x = solveTableInput(DiodeTable, 0.0113, 1.0, 1e-9);
    EXPECT_NEAR(valueAt(DiodeTable, x), 0.0113, 1e-12);
}

TEST(InverseSolve, ReturnsTheLastEstimateAfterTenSteps)
{
    // Two segments on [0, 2] whose lines each reach zero inside the other:
    // y = 1.5 - x and y = x - 0.5. Newton bounces 0.5 <-> 1.5 and never
    // meets the tolerance; after ten steps it is back where it started.
    const float bouncingBlock[] = { 0.0f, 2.0f, 1.0f, 1.5f, -1.0f, -0.5f, 1.0f };
    // An exact match shows that the tenth estimate is returned as it stands, with no error value,
    // when the tolerance is never met.
    EXPECT_EQ(solveTableInput(SegmentTable{ bouncingBlock }, 0.0, 0.5, 1e-6), 0.5);
    EXPECT_EQ(solveTableInput(SegmentTable{ bouncingBlock }, 0.0, 1.5, 1e-6), 1.5);
}

struct TaperCase
{
    double x;
    TaperType type;
    double expected;
    double tolerance;
};

TEST(Taper, SpotValues)
{
    // Mirrored codes give one minus a rising curve: code 9 at 0.5 is 1 - 0.09375, one minus what
    // code 2 gives at 0.5.
    const TaperCase cases[] = {
        { 0.5, 0, 0.5, 0.0 },        // linear
        { 0.3, 14, 0.3, 0.0 },       // unknown codes are linear
        { 0.3, -1, 0.3, 0.0 },
        { 0.5, 7, 0.5, 0.0 },        // reverse linear
        { 0.2, 7, 0.8, 1e-15 },
        { 0.5, 9, 1.0 - 0.09375, 1e-6 },   // mirrored curve 1
        { 0.5, 1, 0.0475, 1e-6 },
        { 0.5, 2, 0.09375, 1e-6 },
        { 0.5, 3, 0.14778, 1e-6 },
        { 0.5, 4, 0.19667, 1e-6 },
        { 0.5, 5, 0.24611, 1e-6 },
        { 0.5, 6, 0.29556, 1e-6 },
        { 0.0, 1, 0.001, 1e-9 },          // lifted first segment
        { 1.0, 6, 0.998, 1e-6 },          // last knot
        { 13.0 / 22.0, 2, 0.15273, 1e-6 }, // interior knot
        { 0.999, 8, 1.0 - 0.001 - 22 * 0.00036 * 0.001, 1e-9 },   // mirrored curve 0 near 1
    };
    for (const TaperCase& c : cases)
        EXPECT_NEAR(applyTaper(c.x, c.type), c.expected, c.tolerance) << "x " << c.x << " type " << c.type;
}

TEST(Taper, CurvesRiseMonotonicallyAndStepDownAtTheFirstKnot)
{
    for (int k = 0; k < 6; ++k)
    {
        // Each curve covers [0, 1] in 22 segments, so the test puts knot i at i / 22.
        const SegmentTable curve = taperCurve(k);
        EXPECT_EQ(curve.xmin(), 0.0);
        EXPECT_EQ(curve.segmentCount(), 22);
        EXPECT_EQ(curve.scale(), 22.0);
        // The lift of 0.001 ends where segment 1 takes over.
        const double justBefore = valueAt(curve, 1.0 / 22.0 - 1e-9);
        const double justAfter = valueAt(curve, 1.0 / 22.0 + 1e-9);
        EXPECT_NEAR(justBefore - justAfter, 0.001, 1e-6) << "curve " << k;
        // The strict rise is checked only from knot 1 on, because the step down at knot 1 would
        // break it between 0 and 1/22.
        double previous = valueAt(curve, 1.0 / 22.0);
        for (int i = 2; i <= 22; ++i)
        {
            const double knot = valueAt(curve, i / 22.0);
            EXPECT_GT(knot, previous) << "curve " << k << " knot " << i;
            previous = knot;
        }
    }
}
} // namespace
