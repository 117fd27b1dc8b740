/*
 * Sets parameters on a prepared processor the way a host does and checks what the listener passes
 * to the amp engine. It checks which selection each change makes and which knob or gain it stores
 * or applies at once. It also checks which update depth (Clean, Coefficients or Full) it leaves
 * pending. The fixture prepares at 48 kHz with 512-sample blocks. processSilence runs one block,
 * and the tests use it to apply and clear a pending update before the next check. Two further
 * checks cover the oversampling factor in each rendering mode and the truncation of a fractional
 * host rate.
 */
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct Listener : ::testing::Test
{
    Listener() { prepare(processor, 48000.0, 512); }
    const AmpEngine& engine() const { return processor.ampEngine(); }
    FerrodynAudioProcessor processor;
};
}

TEST_F(Listener, AfterPrepareEverythingIsCleanAtTheHostRate)
{
    EXPECT_EQ(processor.getOversamplingFactor(), 1);
    EXPECT_EQ(engine().modelSampleRate(), 48000.0);
    // Factor 1 means the models run at the host rate, and with it the processor is expected to
    // report no latency.
    EXPECT_EQ(processor.getLatencySamples(), 0);
    EXPECT_EQ(engine().driveUpdatePending(), DirtyLevel::Clean);
    EXPECT_EQ(engine().preampUpdatePending(), DirtyLevel::Clean);
    EXPECT_EQ(engine().powerAmpUpdatePending(), DirtyLevel::Clean);
    EXPECT_EQ(engine().selectedDrive(), 0);
    EXPECT_EQ(engine().selectedChannel(), 0);
    EXPECT_EQ(engine().selectedTube(), 0);
}

TEST_F(Listener, KnobBytesStartAtTheParameterValues)
{
    for (int p = 0; p < processor.names.driveKnobIds.size(); ++p)
        EXPECT_EQ(engine().controls().driveKnobs[static_cast<std::size_t>(p)].load(), plain(processor, processor.names.driveKnobIds[p]));
    for (int p = 0; p < processor.names.powerAmpKnobIds.size(); ++p)
        EXPECT_EQ(engine().controls().powerAmpKnobs[static_cast<std::size_t>(p)].load(), plain(processor, processor.names.powerAmpKnobIds[p]));
    // Preamp knob IDs come six per channel. p / 6 picks the channel's settings and p % 6 the knob
    // within it: p = 13 is channel 2, knob 1.
    for (int p = 0; p < processor.names.preampKnobIds.size(); ++p)
        EXPECT_EQ(engine().preampSettings(p / 6).knobs[static_cast<std::size_t>(p % 6)].load(), plain(processor, processor.names.preampKnobIds[p]));
}

TEST_F(Listener, DecibelGainsBecomeLinearAtOnce)
{
    // Each pair is decibels and the expected linear gain 10^(dB/20). -30 dB gives 10^-1.5 ≈
    // 0.0316, and +30 dB gives 10^1.5 ≈ 31.6.
    const std::pair<float, double> cases[] = { { -30.0f, std::pow(10.0, -1.5) }, { 0.0f, 1.0 }, { 30.0f, std::pow(10.0, 1.5) } };
    for (const auto& [decibels, linear] : cases)
    {
        setPlain(processor, "Input", decibels);
        setPlain(processor, "Output", decibels);
        // The tolerance scales with the expected value, so this is a one-in-a-million relative
        // check at both ends of the range.
        EXPECT_NEAR(engine().chainSettings().inputGain.load(), linear, linear * 1e-6);
        EXPECT_NEAR(engine().chainSettings().outputGain.load(), linear, linear * 1e-6);
    }
    EXPECT_EQ(engine().driveUpdatePending(), DirtyLevel::Clean) << "gains need no stage update";
}

TEST_F(Listener, SelectionFollowsTheMemberSwitchedOnLast)
{
    // Selection moves only when a member switches on. The first switch to SD also asks for a Full
    // drive update.
    setPlain(processor, "SD", 1.0f);
    EXPECT_EQ(engine().selectedDrive(), 1);
    EXPECT_EQ(engine().driveUpdatePending(), DirtyLevel::Full);
    setPlain(processor, "SD", 0.0f);
    EXPECT_EQ(engine().selectedDrive(), 1) << "switching the selected member off keeps it selected";
    setPlain(processor, "TS", 1.0f);
    EXPECT_EQ(engine().selectedDrive(), 0);
    setPlain(processor, "TS", 0.0f);
    EXPECT_EQ(engine().selectedDrive(), 0);

    setPlain(processor, "HL", 1.0f);
    setPlain(processor, "EL34", 1.0f);
    // HL is the fourth channel and EL34 the second tube, hence indexes 3 and 1.
    EXPECT_EQ(engine().selectedChannel(), 3);
    EXPECT_EQ(engine().selectedTube(), 1);
    EXPECT_EQ(engine().powerAmpUpdatePending(), DirtyLevel::Full);
}

TEST_F(Listener, KnobOfAnotherChannelIsStoredAndRequestsACoefficientUpdate)
{
    setPlain(processor, "Preamp CR Gain", 77.0f);
    EXPECT_EQ(engine().preampSettings(1).knobs[0].load(), 77);
    // The value lands in channel 1's settings even though channel 0 stays selected. The request is
    // only for new coefficients, which the next block clears.
    EXPECT_EQ(engine().preampUpdatePending(), DirtyLevel::Coefficients);
    processSilence(processor, 2, 64);
    EXPECT_EQ(engine().preampUpdatePending(), DirtyLevel::Clean);
    EXPECT_EQ(engine().selectedChannel(), 0);
}

TEST_F(Listener, VoicingSwitchesRequestTheirUpdateDepth)
{
    setPlain(processor, "Preamp CL Modern", 1.0f);
    // After each check a silent block clears the pending level, so the next switch's depth is seen
    // on its own.
    EXPECT_EQ(engine().preampUpdatePending(), DirtyLevel::Full) << "Modern resets even where the channel ignores it";
    processSilence(processor, 2, 16);
    setPlain(processor, "Preamp SL Contour", 1.0f);
    EXPECT_EQ(engine().preampUpdatePending(), DirtyLevel::Coefficients);
    processSilence(processor, 2, 16);
    setPlain(processor, "Preamp HL Bright", 1.0f);
    EXPECT_EQ(engine().preampUpdatePending(), DirtyLevel::Coefficients);
}

TEST_F(Listener, PendingFullIsNotLoweredByALaterKnob)
{
    // Selecting SL leaves Full pending. The Gain knob afterwards would ask only for Coefficients
    // and must not lower the pending level.
    setPlain(processor, "SL", 1.0f);
    setPlain(processor, "Preamp SL Gain", 80.0f);
    EXPECT_EQ(engine().preampUpdatePending(), DirtyLevel::Full);
    setPlain(processor, "EL34", 1.0f);
    setPlain(processor, "Poweramp EL34 Master", 80.0f);
    EXPECT_EQ(engine().powerAmpUpdatePending(), DirtyLevel::Full);
}

TEST_F(Listener, LevelOfTheUnselectedDriveIsOnlyStored)
{
    const float levelBefore = engine().chainSettings().driveLevel.load();
    setPlain(processor, "Drive SD Level", 80.0f);
    // Drive knob IDs start at host index 13 with TS Gain, so SD Level at index 18 lands in slot 5.
    // The applied level stays put while SD is not selected.
    EXPECT_EQ(engine().controls().driveKnobs[5].load(), 80);
    EXPECT_EQ(engine().chainSettings().driveLevel.load(), levelBefore);
    EXPECT_EQ(engine().driveUpdatePending(), DirtyLevel::Clean);

    setPlain(processor, "SD", 1.0f);
    processSilence(processor, 2, 16);
    // The stored 80 becomes an applied level of 0.8 once SD is selected and a block has run.
    EXPECT_FLOAT_EQ(engine().chainSettings().driveLevel.load(), 0.8f) << "selecting SD applies its stored Level";

    setPlain(processor, "Drive SD Level", 100.0f);
    // 100 would map to 1.0, but the applied level stops at 0.999.
    EXPECT_FLOAT_EQ(engine().chainSettings().driveLevel.load(), 0.999f) << "the selected Level acts at once, clamped";
    EXPECT_EQ(engine().driveUpdatePending(), DirtyLevel::Clean);
}

TEST_F(Listener, VolumeOfTheSelectedChannelActsAtOnceWithoutAnUpdate)
{
    setPlain(processor, "HL", 1.0f);
    processSilence(processor, 2, 16);
    setPlain(processor, "Preamp HL Volume", 75.0f);
    // 75 on HL's Volume knob is expected to become a linear gain near 1.42, within ±0.02.
    EXPECT_NEAR(engine().chainSettings().preampVolumeGain.load(), 1.42, 0.02);
    EXPECT_EQ(engine().preampUpdatePending(), DirtyLevel::Clean);

    setPlain(processor, "Preamp CL Volume", 0.0f);
    EXPECT_NEAR(engine().chainSettings().preampVolumeGain.load(), 1.42, 0.02) << "another channel's Volume is only stored";
}

TEST_F(Listener, OversamplingFactorFollowsTheRenderingMode)
{
    // Real-time 4 gives factor 4. In offline rendering, choice 2 gives 64, choice 3 gives 128, and
    // choice 0 falls back to the real-time factor.
    setPlain(processor, "Oversampling", 4.0f);
    setPlain(processor, "Oversampling Offline", 2.0f);
    EXPECT_EQ(processor.getOversamplingFactor(), 4) << "real time ignores the offline choice";
    processor.setNonRealtime(true);
    EXPECT_EQ(processor.getOversamplingFactor(), 64);
    setPlain(processor, "Oversampling Offline", 0.0f);
    EXPECT_EQ(processor.getOversamplingFactor(), 4) << "\"Offline - Same\" uses the real-time value";
    setPlain(processor, "Oversampling Offline", 3.0f);
    EXPECT_EQ(processor.getOversamplingFactor(), 128);
    processor.setNonRealtime(false);
    EXPECT_EQ(processor.getOversamplingFactor(), 4);
}

TEST(ListenerRate, FractionalHostRateIsTruncatedAtTheFirstBlock)
{
    FerrodynAudioProcessor processor;
    // The rate is kept exactly as given until the first block runs, and only then becomes 44100.
    prepare(processor, 44100.5, 256);
    EXPECT_EQ(processor.ampEngine().modelSampleRate(), 44100.5);
    processSilence(processor, 2, 256);
    EXPECT_EQ(processor.ampEngine().modelSampleRate(), 44100.0);
}
