/*
 * Checks that resetTubeCharacteristics fills a TubeCharacteristics record for each output tube
 * code. The record gets a fixed supply voltage, the tube's knee factor, the push, pull and knee
 * table pointers, and push and pull offsets solved so that each table gives the tube's bias
 * current at its offset. A table of expected values per tube drives the first two tests, and a
 * third checks how outputTubeDefinition maps codes to definitions.
 */
#include "models/DeviceTables.h"
#include "models/TubeCharacteristics.h"

#include <gtest/gtest.h>

namespace
{
struct TubeCase
{
    const char* name;
    int code;
    double biasTarget;
    double pushOffset;
    double pullOffset;
    double kneeFactor;
    const SegmentTable* push;
    const SegmentTable* pull;
};

// The expected offsets are held only to 0.5 percent because they come from an iterative solve,
// while the knee factors are compared exactly.
const TubeCase tubes[] = {
    { "EL34", tubeCodeEl34, 0.036, 15.525, 14.837, -0.021150158550417984, &El34PushCurrentTable, &El34PullCurrentTable },
    { "6L6", tubeCode6L6, 0.045, 2.3201, 0.36886, -0.028806324541519514, &Tube6L6PushCurrentTable, &Tube6L6PullCurrentTable },
};

TEST(TubeCharacteristics, ResetFillsTheRecordAndSolvesTheBiasOffsets)
{
    for (const TubeCase& t : tubes)
    {
        TubeCharacteristics tube;
        resetTubeCharacteristics(tube, t.code);
        EXPECT_EQ(tube.supplyVoltage, 450.0) << t.name;
        EXPECT_EQ(tube.kneeFactor, t.kneeFactor) << t.name;
        EXPECT_EQ(tube.pushTable, t.push) << t.name;
        EXPECT_EQ(tube.pullTable, t.pull) << t.name;
        EXPECT_EQ(tube.kneeTable, &KneeTable) << t.name;
        EXPECT_NEAR(tube.pushOffset, t.pushOffset, 0.005 * t.pushOffset) << t.name;
        EXPECT_NEAR(tube.pullOffset, t.pullOffset, 0.005 * t.pullOffset) << t.name;
        // Zero differential drive then draws exactly the bias current per side.
        EXPECT_NEAR(evaluateSegment(*tube.pushTable, tube.pushOffset).value, t.biasTarget, 1e-9) << t.name;
        EXPECT_NEAR(evaluateSegment(*tube.pullTable, tube.pullOffset).value, t.biasTarget, 1e-9) << t.name;
    }
}

TEST(TubeCharacteristics, SteepestSegmentsLieOnTheFlanks)
{
    // The bias solve starts there; on a plateau or in cut-off it would stall.
    for (const TubeCase& t : tubes)
        for (const SegmentTable* table : { t.push, t.pull })
        {
            const double x = steepestSegmentStart(*table).x;
            const double current = evaluateSegment(*table, x).value;
            EXPECT_GT(current, 0.1 * t.biasTarget) << t.name;
            // The push table is probed far up at +100 and the pull table far down at -100, the
            // ends where the test expects full conduction.
            EXPECT_LT(current, 0.95 * evaluateSegment(*table, t.push == table ? 100.0 : -100.0).value) << t.name;
        }
}

TEST(TubeCharacteristics, UnknownCodesSelectThe6L6)
{
    // Addresses are compared, so every code that falls back shares the very same 6L6 definition
    // object.
    EXPECT_EQ(&outputTubeDefinition(tubeCode6L6), &outputTubeDefinition(0));
    EXPECT_EQ(&outputTubeDefinition(tubeCode6L6), &outputTubeDefinition(7));
    EXPECT_NE(&outputTubeDefinition(tubeCodeEl34), &outputTubeDefinition(tubeCode6L6));
    EXPECT_EQ(outputTubeDefinition(tubeCodeEl34).biasTarget, 0.036);
}
} // namespace
