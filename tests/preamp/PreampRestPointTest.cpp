/*
 * For each channel setup, the test brings a preamp state to rest and checks the result. The search
 * must settle within eight iterations, and the first stage's grid must sit just below zero,
 * between -6e-8 and -2e-8. The cathode and plate voltages of each stage used by the setup must
 * match their expected values to within 0.01 and 0.5.
 */
#include "PreampTestSupport.h"

#include <gtest/gtest.h>

// Operating points at 44.1 kHz with every control at mid travel. They hinge
// on the cathode-current characteristic between drives 0 and 1.
TEST(PreampRestPoint, StagesSitAtTheirOperatingPoints)
{
    struct StagePoint
    {
        int stage;
        double cathode;
        double plate;
    };
    struct Case
    {
        ChannelSetup setup;
        std::vector<StagePoint> points;
    };
    const StagePoint v1 { stageV1, 1.574, 209.10 };
    const StagePoint v2 { stageV2, 1.571, 209.24 };
    const StagePoint v3 { stageV3, 1.530, 170.99 };
    // Setups with the flag set reuse the shared stage points where those agree: SL with the flag
    // moves only V4, and HL with the flag moves only V3's plate, from 170.99 to 171.19.
    const Case cases[] {
        { { Channel::CL }, { v1, { stageV4, 1.622, 215.86 } } },
        { { Channel::CR }, { v1, v3, { stageV4, 1.619, 216.06 } } },
        { { Channel::SL }, { v1, v2, { stageV4, 1.614, 216.38 } } },
        { { Channel::SL, true }, { v1, v2, { stageV4, 1.610, 216.71 } } },
        { { Channel::HL }, { v1, v2, v3, { stageV4, 1.619, 216.06 } } },
        { { Channel::HL, true }, { v1, v2, { stageV3, 1.530, 171.19 }, { stageV4, 1.619, 216.06 } } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.setup.name());
        auto state = stateAtRest(c.setup);
        EXPECT_LE(state->lastIterationCount, 8) << "rest iterations";
        const double grid = state->stages[stageV1].voltage[gridNode];
        EXPECT_LT(grid, -2e-8);
        EXPECT_GT(grid, -6e-8);
        for (const StagePoint& point : c.points)
        {
            SCOPED_TRACE("V" + std::to_string(point.stage + 1));
            EXPECT_NEAR(state->stages[point.stage].voltage[cathodeNode], point.cathode, 0.01);
            EXPECT_NEAR(state->stages[point.stage].voltage[plateNode], point.plate, 0.5);
        }
    }
}
