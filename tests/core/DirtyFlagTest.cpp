/*
 * Checks DirtyFlag: raise keeps the highest pending level, take returns it and clears to Clean,
 * and a level raised after take stays pending for the next update.
 */
#include "core/DirtyLevel.h"

#include <gtest/gtest.h>

TEST(DirtyFlag, RaisingNeverLowersAndTakingClears)
{
    DirtyFlag flag;
    EXPECT_EQ(flag.pending(), DirtyLevel::Clean);
    flag.raise(DirtyLevel::Coefficients);
    EXPECT_EQ(flag.pending(), DirtyLevel::Coefficients);
    flag.raise(DirtyLevel::Full);
    flag.raise(DirtyLevel::Coefficients);
    EXPECT_EQ(flag.pending(), DirtyLevel::Full) << "a pending reset survives a later knob change";
    EXPECT_EQ(flag.take(), DirtyLevel::Full);
    EXPECT_EQ(flag.pending(), DirtyLevel::Clean);
}

TEST(DirtyFlag, ChangeDuringAnUpdateIsKeptForTheNextOne)
{
    DirtyFlag flag;
    flag.raise(DirtyLevel::Coefficients);
    const DirtyLevel handled = flag.take(); // the update starts
    flag.raise(DirtyLevel::Coefficients);   // a knob moves while it runs
    EXPECT_EQ(handled, DirtyLevel::Coefficients);
    // The second raise is not lost to the take that came before it.
    EXPECT_EQ(flag.pending(), DirtyLevel::Coefficients);
}
