/*
 * Checks the preamp control layer. It covers the volume gain each knob value yields, the
 * mid-travel defaults of PreampChannelSettings, and how applyPreampControls turns the settings
 * snapshot into the arguments of the circuitUpdate callback. It also pins the descriptor fields of
 * the shared triode lookup tables.
 */
#include "PreampTestSupport.h"
#include "models/DeviceTables.h"

#include <gtest/gtest.h>

TEST(PreampControls, VolumeGainFollowsTheTaper)
{
    // Pairs a knob value with its expected gain, each checked to within 1% of that gain.
    const std::pair<std::uint8_t, double> cases[] { { 0, 3.2e-3 }, { 25, 0.051 }, { 50, 0.296 }, { 75, 1.42 }, { 100, 3.14 } };
    for (const auto& [knob, gain] : cases)
        EXPECT_NEAR(preampVolumeGainFor(knob), gain, gain * 0.01) << int(knob);
    // Knob 0 acts as position 0.001 on the lifted first segment, not as silence.
    EXPECT_NEAR(preampVolumeGainFor(0), (0.001f + 0.001f * 0.00792f) * 3.16227766f, 1e-7);
}

TEST(PreampControls, SettingsStartAtMidTravel)
{
    PreampChannelSettings settings;
    for (const auto& knob : settings.knobs)
        EXPECT_EQ(knob.load(), 50);
    EXPECT_EQ(settings.snapshot[4], 50);
    EXPECT_EQ(settings.voicing, 0);
}

// The update hands the circuit the snapshot, the presence position and the
// two switch bytes in their documented places.
TEST(PreampControls, ApplyHandsPositionsAndSwitchesToTheCircuitUpdate)
{
    struct Seen
    {
        int voicing;
        double positions[4];
        double extra[3];
        std::uint8_t switches[2];
        double sampleRate;
        bool reset;
    };
    // Static, so the captureless lambda can record its arguments here.
    static Seen seen;
    PreampState state;
    state.circuitUpdate = [](int voicing, double gain, double bass, double middle, double treble, const double* extra,
                             const std::uint8_t* switches, double sampleRate, PreampState*, bool reset) {
        seen = { voicing, { gain, bass, middle, treble }, { extra[0], extra[1], extra[2] }, { switches[0], switches[1] },
                 sampleRate, reset };
    };
    PreampChannelSettings settings;
    // Knob values map to value / 100 kept off the ends: 0 gives 0.001 and 100 gives 0.999. The
    // fifth entry, 33, arrives as extra[0] = 0.33, while extra[1] and extra[2] get 0.5.
    settings.snapshot = { 0, 25, 100, 75, 33 };
    settings.voicing = 3;
    // familyVariant and toneSwitch are both 1, so both switch bytes the callback sees are expected
    // to be 1.
    settings.familyVariant = 1;
    settings.toneSwitch = 1;
    settings.knobs[0] = 99;  // only the snapshot counts
    applyPreampControls(settings, 96000.0, state, true);

    EXPECT_EQ(seen.voicing, 3);
    EXPECT_DOUBLE_EQ(seen.positions[0], 0.001);
    EXPECT_DOUBLE_EQ(seen.positions[1], 0.25);
    EXPECT_DOUBLE_EQ(seen.positions[2], 0.999);
    EXPECT_DOUBLE_EQ(seen.positions[3], 0.75);
    EXPECT_DOUBLE_EQ(seen.extra[0], 0.33);
    EXPECT_EQ(seen.extra[1], 0.5);
    EXPECT_EQ(seen.extra[2], 0.5);
    EXPECT_EQ(seen.switches[0], 1);
    EXPECT_EQ(seen.switches[1], 1);
    EXPECT_EQ(seen.sampleRate, 96000.0);
    EXPECT_TRUE(seen.reset);
}

TEST(TriodeTables, DescriptorsCoverTheDocumentedDomains)
{
    const TriodeTables& tables = testTriodeTables();
    EXPECT_EQ(tables.grid.xmin, -4.0);
    EXPECT_EQ(tables.grid.scale, 4.95049524307251);
    EXPECT_EQ(tables.cathode.xmin, -9.0);
    EXPECT_EQ(tables.cathode.scale, 4.889975547790527);
    EXPECT_EQ(tables.grid.segmentCount, 2000);
    EXPECT_EQ(tables.cathode.unused, 1);
    EXPECT_EQ(tables.characteristic.gridCurrentTable, &tables.grid);
    EXPECT_EQ(tables.characteristic.cathodeCurrentTable, &tables.cathode);
    EXPECT_EQ(tables.characteristic.inverseMu, 0.011507479473948479);
    // The descriptor points into the cathodePairs vector's storage, so it stays valid only while
    // tables and that vector live unchanged.
    EXPECT_EQ(tables.cathode.pairs, tables.cathodePairs.data());
    // The pairs are stored two values apiece as doubles converted from TriodeGridCurrentPairs;
    // index 2 * 1000 + 1 is the second value of pair 1000.
    EXPECT_EQ(tables.gridPairs[2 * 1000 + 1], static_cast<double>(TriodeGridCurrentPairs[2 * 1000 + 1]));
    EXPECT_EQ(tables.cathodePairs.size(), 4000u);
}
