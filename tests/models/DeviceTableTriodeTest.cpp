/*
 * Checks the triode grid- and cathode-current tables after the fixture widens their float pairs
 * into double arrays and wraps them in WideSegmentTables. Tests cover spot values, cut-off and
 * floor levels, and rising slopes. Finally, the tables solve one gain stage's DC rest point by
 * bisection.
 */
#include "models/DeviceTables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The preamp widens the stored float pairs into doubles; so do these tests.
class TriodeTables : public ::testing::Test
{
protected:
    // The tables are handed gridPairs and cathodePairs, and this copy fills those arrays before
    // any test body evaluates them.
    void SetUp() override
    {
        for (int i = 0; i < 2 * triodeSegmentCount; ++i)
        {
            gridPairs[i] = TriodeGridCurrentPairs[i];
            cathodePairs[i] = TriodeCathodeCurrentPairs[i];
        }
    }

    double grid(double vgk) const { return evaluateSegment(gridTable, vgk).value; }
    double cathode(double drive) const { return evaluateSegment(cathodeTable, drive).value; }

    double gridPairs[2 * triodeSegmentCount];
    double cathodePairs[2 * triodeSegmentCount];
    WideSegmentTable gridTable{ triodeGridCurrentXmin, triodeGridCurrentScale, gridPairs, 1, triodeSegmentCount };
    WideSegmentTable cathodeTable{ triodeCathodeCurrentXmin, triodeCathodeCurrentScale, cathodePairs, 1, triodeSegmentCount };

    // Multiplies the plate-cathode voltage to form the Vpk/mu term of the cathode-current drive.
    static constexpr double inverseMu = 0.011507479473948479;
};

TEST_F(TriodeTables, DomainsAsTheWideTablesExpect)
{
    EXPECT_EQ(triodeGridCurrentScale, 4.95049524307251);
    EXPECT_EQ(triodeCathodeCurrentScale, 4.889975547790527);
}

TEST_F(TriodeTables, CathodeCurrentTellingValues)
{
    const struct { double drive, current; } values[] = {
        { -1.0, 4.2e-7 }, { 0.0, 1.08e-4 }, { 1.0, 1.38e-3 }, { 2.0, 3.49e-3 },
        { 3.0, 6.04e-3 }, { 5.0, 1.20e-2 }, { 10.0, 3.06e-2 },
    };
    for (const auto& v : values)
        EXPECT_NEAR(cathode(v.drive), v.current, 0.02 * v.current) << v.drive;
    // Below a drive of -2 the cathode current must be practically cut off.
    for (double drive = -9.0; drive <= -2.0; drive += 0.25)
        EXPECT_LT(cathode(drive), 1e-9) << drive;
}

// The stages' rest points hinge on these currents more than on any other.
TEST_F(TriodeTables, CathodeCurrentAtTheStageRestPoints)
{
    EXPECT_NEAR(cathode(0.8141), 1.0493e-3, 0.002 * 1.0493e-3);
    EXPECT_NEAR(cathode(0.833), 1.0813e-3, 0.002 * 1.0813e-3);
    EXPECT_NEAR(cathode(0.42), 4.636e-4, 0.002 * 4.636e-4);
}

TEST_F(TriodeTables, GridCurrentTellingValuesAndFloor)
{
    const struct { double vgk, current; } values[] = {
        { 0.0, 1.46e-5 }, { 0.5, 1.47e-4 }, { 1.0, 3.27e-4 }, { 2.0, 7.27e-4 },
    };
    for (const auto& v : values)
        EXPECT_NEAR(grid(v.vgk), v.current, 0.02 * v.current) << v.vgk;
    // Below -1 V the grid current must sit on a constant floor rather than fall to zero.
    for (double vgk = -4.0; vgk <= -1.0; vgk += 0.25)
        EXPECT_NEAR(grid(vgk), 3.917e-8, 0.02 * 3.917e-8) << vgk;
}

TEST_F(TriodeTables, BothCurrentsRiseEverywhere)
{
    for (int i = 0; i < triodeSegmentCount; ++i)
    {
        // Odd indices hold the slopes.
        EXPECT_GE(gridPairs[2 * i + 1], 0.0) << i;
        EXPECT_GE(cathodePairs[2 * i + 1], 0.0) << i;
    }
}

// One gain stage at DC: Ik = f(Vgk + Vpk/mu), Vk = Rk Ik, Vp = Vs - Rp (Ik - Ig).
TEST_F(TriodeTables, GainStagesSettleAtTheirRestVoltages)
{
    const struct
    {
        const char* stage;
        double supply, plateResistor, cathodeResistor, gridVoltage;
        double restCathode, restPlate;
    } stages[] = {
        { "V1", 314.0, 100e3, 1.5e3, 0.0, 1.574, 209.10 },
        { "V4", 324.0, 100e3, 1.5e3, -0.01, 1.622, 215.86 },
    };
    for (const auto& s : stages)
    {
        const auto plate = [&](double vk) {
            // The cathode current is Vk/Rk. The plate resistor carries that current minus the grid
            // current.
            return s.supply - s.plateResistor * (vk / s.cathodeResistor - grid(s.gridVoltage - vk));
        };
        // The tube's current minus the cathode resistor's falls as Vk rises.
        const auto mismatch = [&](double vk) {
            // The drive is Vgk + Vpk·inverseMu, with Vgk = grid − Vk and Vpk = plate − Vk.
            return cathode(s.gridVoltage - vk + (plate(vk) - vk) * inverseMu) - vk / s.cathodeResistor;
        };
        // Bisection between 0 and 5 V. A positive mismatch means Vk must rise, so the low end
        // moves up. 100 halvings shrink the interval far below double resolution.
        double low = 0.0, high = 5.0;
        for (int i = 0; i < 100; ++i)
        {
            const double middle = 0.5 * (low + high);
            (mismatch(middle) > 0.0 ? low : high) = middle;
        }
        // Worked example for V1: 1.574 V / 1.5 kΩ ≈ 1.049 mA, which gives a plate of 314 − 100 kΩ
        // × 1.049 mA ≈ 209.1 V. The drive is −1.574 + 207.5 × inverseMu ≈ 0.814, which is the rest
        // point checked in CathodeCurrentAtTheStageRestPoints.
        EXPECT_NEAR(low, s.restCathode, 0.002 * s.restCathode) << s.stage;
        EXPECT_NEAR(plate(low), s.restPlate, 0.002 * s.restPlate) << s.stage;
    }
}
} // namespace
