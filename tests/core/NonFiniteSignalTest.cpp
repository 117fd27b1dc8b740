// NaN and infinity must neither leave the engine nor stay in it: a poisoned
// sample enters as silence, a model state that runs away restarts from rest,
// and finite signals come out exactly as the bare chain makes them.
#include "core/AmpEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr double hostRate = 48000.0;
constexpr int blockSize = 256;
constexpr float quietNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

// A loud two-channel guitar-like test signal, block after block.
struct Signal
{
    explicit Signal(int channels = 2) : samples(static_cast<std::size_t>(channels), std::vector<float>(blockSize))
    {
        for (auto& row : samples)
            pointers.push_back(row.data());
    }

    void fill(int block)
    {
        for (std::size_t c = 0; c < samples.size(); ++c)
            for (int i = 0; i < blockSize; ++i)
            {
                const float t = static_cast<float>(block * blockSize + i);
                samples[c][static_cast<std::size_t>(i)]
                    = 0.4f * std::sin(0.031f * t + static_cast<float>(c)) + 0.2f * std::sin(0.0073f * t);
            }
    }

    float* const* channels() { return pointers.data(); }
    int channelCount() const { return static_cast<int>(samples.size()); }

    std::vector<std::vector<float>> samples;
    std::vector<float*> pointers;
};

struct EngineUnderTest
{
    EngineUnderTest(int channel, int tube, int modelFactor) : factor(modelFactor)
    {
        engine.selectPreampChannel(channel);
        engine.selectTube(tube);
        engine.prepare(hostRate, blockSize, factor);
    }

    void process(Signal& signal, ProcessingMode mode = ProcessingMode::Auto)
    {
        engine.processBlock(signal.channels(), signal.channelCount(), blockSize, hostRate, factor, mode);
    }

    int factor;
    SwitchValues switches;
    AmpEngine engine { switches.live() };
};

void expectAllFinite(const Signal& signal, const std::string& where)
{
    for (std::size_t c = 0; c < signal.samples.size(); ++c)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_TRUE(std::isfinite(signal.samples[c][static_cast<std::size_t>(i)]))
                << where << ", channel " << c << ", sample " << i;
}

struct Circuit
{
    int channel;
    int tube;
    int factor;
};

std::string circuitName(const ::testing::TestParamInfo<Circuit>& info)
{
    static const char* const channels[] = { "CL", "CR", "SL", "HL" };
    static const char* const tubes[] = { "6L6", "EL34" };
    return std::string(channels[info.param.channel]) + "_" + tubes[info.param.tube] + "_x"
           + std::to_string(info.param.factor);
}

std::vector<Circuit> everyCircuit()
{
    std::vector<Circuit> circuits;
    for (int factor : { 1, 4 })
        for (int channel = 0; channel < 4; ++channel)
            for (int tube = 0; tube < 2; ++tube)
                circuits.push_back({ channel, tube, factor });
    return circuits;
}

class NonFiniteSignal : public ::testing::TestWithParam<Circuit>
{
};
} // namespace

// The poisoned engine and a reference fed zeros in the same places must
// agree bit for bit in the poisoned block and every block after it.
TEST_P(NonFiniteSignal, InputSamplesThatAreNotFiniteEnterAsSilence)
{
    const Circuit circuit = GetParam();
    EngineUnderTest poisoned(circuit.channel, circuit.tube, circuit.factor);
    EngineUnderTest reference(circuit.channel, circuit.tube, circuit.factor);
    Signal a, b;
    const struct
    {
        std::size_t channel;
        std::size_t index;
        float value;
    } hits[] = { { 0, 100, quietNaN }, { 1, 37, infinity }, { 0, 200, -infinity }, { 1, 255, quietNaN }, { 1, 0, -quietNaN } };

    for (int block = 0; block < 4; ++block)
    {
        a.fill(block);
        b.fill(block);
        if (block == 1)
            for (const auto& hit : hits)
            {
                a.samples[hit.channel][hit.index] = hit.value;
                b.samples[hit.channel][hit.index] = 0.0f;
            }
        poisoned.process(a);
        reference.process(b);
        expectAllFinite(a, "block " + std::to_string(block));
        ASSERT_EQ(a.samples, b.samples) << "block " << block;
    }
    EXPECT_EQ(poisoned.engine.driveUpdatePending(), DirtyLevel::Clean) << "zeros never poison a model";
}

// An input gain of +inf dB drives the first running model into infinity and
// NaN. The drive clamps its output, so it alone is poisoned when it runs;
// without it the preamp passes NaN on to the power amp. Either way the block
// still comes out finite, exactly the poisoned stages are marked for a full
// update, and from there on the engine sounds exactly like one whose same
// stages were reset by hand at the same point.
TEST_P(NonFiniteSignal, ModelsThatRunIntoNaNRestartFromRest)
{
    const Circuit circuit = GetParam();
    const struct
    {
        bool driveOn;
        bool othersOn;
    } poisonings[] = { { true, false }, { false, true } };

    for (const auto& poisoning : poisonings)
    {
        SCOPED_TRACE(poisoning.driveOn ? "drive alone" : "preamp and power amp");
        EngineUnderTest poisoned(circuit.channel, circuit.tube, circuit.factor);
        EngineUnderTest reference(circuit.channel, circuit.tube, circuit.factor);
        Signal a, b;
        auto setSwitches = [&](bool driveOn, bool othersOn) {
            for (EngineUnderTest* e : { &poisoned, &reference })
            {
                e->switches.driveOn = driveOn ? 1.0f : 0.0f;
                e->switches.preampOn = othersOn ? 1.0f : 0.0f;
                e->switches.powerAmpOn = othersOn ? 1.0f : 0.0f;
            }
        };
        auto processBoth = [&](int block) {
            a.fill(block);
            b.fill(block);
            poisoned.process(a);
            reference.process(b);
            expectAllFinite(a, "block " + std::to_string(block));
        };

        processBoth(0);
        setSwitches(poisoning.driveOn, poisoning.othersOn);
        poisoned.engine.setInputGainDecibels(infinity);
        processBoth(1);
        if (HasFatalFailure())
            return;
        const DirtyLevel expectedDrive = poisoning.driveOn ? DirtyLevel::Full : DirtyLevel::Clean;
        const DirtyLevel expectedOthers = poisoning.othersOn ? DirtyLevel::Full : DirtyLevel::Clean;
        EXPECT_EQ(poisoned.engine.driveUpdatePending(), expectedDrive);
        EXPECT_EQ(poisoned.engine.preampUpdatePending(), expectedOthers);
        EXPECT_EQ(poisoned.engine.powerAmpUpdatePending(), expectedOthers);

        poisoned.engine.setInputGainDecibels(0.0f);
        setSwitches(true, true);
        if (poisoning.driveOn)
            reference.engine.selectDriveModel(reference.engine.selectedDrive());
        if (poisoning.othersOn)
        {
            reference.engine.selectPreampChannel(circuit.channel);
            reference.engine.selectTube(circuit.tube);
        }

        // At the host rate the models alone carry memory, so the outputs
        // agree at once; oversampled, the down-sampler still holds the
        // silence of the poisoned block for a few samples.
        processBoth(2);
        if (circuit.factor == 1)
        {
            EXPECT_EQ(a.samples, b.samples);
        }
        for (int block = 3; block < 5; ++block)
        {
            processBoth(block);
            ASSERT_EQ(a.samples, b.samples) << "block " << block;
        }
        EXPECT_EQ(poisoned.engine.driveUpdatePending(), DirtyLevel::Clean);
        EXPECT_EQ(poisoned.engine.preampUpdatePending(), DirtyLevel::Clean);
        EXPECT_EQ(poisoned.engine.powerAmpUpdatePending(), DirtyLevel::Clean);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCircuit, NonFiniteSignal, ::testing::ValuesIn(everyCircuit()), circuitName);

namespace
{
// The block procedure without the engine: the chain on copies of the
// engine's prepared states, through a resampler pair of its own when
// oversampled.
struct BareChain
{
    BareChain(const AmpEngine& engine, const SwitchValues& switches, int modelFactor) : factor(modelFactor)
    {
        for (int c = 0; c < 2; ++c)
        {
            drive[c] = engine.driveState(c);
            preamp[c] = engine.preampState(c);
            powerAmp[c] = engine.powerAmpState(c);
        }
        const ChainSettings& engineSettings = engine.chainSettings();
        settings.driveLevel = engineSettings.driveLevel.load();
        settings.preampVolumeGain = engineSettings.preampVolumeGain.load();
        settings.driveSwitch = &switches.driveOn;
        settings.preampSwitch = &switches.preampOn;
        settings.powerAmpSwitch = &switches.powerAmpOn;
        if (factor > 1)
            oversampling.configureOversampling(factor, hostRate, blockSize, true);
    }

    void process(Signal& signal)
    {
        const int channels = signal.channelCount();
        if (factor == 1)
        {
            for (int c = 0; c < channels; ++c)
                processChainFloat(settings, signal.channels()[c], state(c), blockSize);
            return;
        }
        double* const* rows = oversampling.upsampleChannels(signal.channels(), blockSize, channels);
        for (int c = 0; c < channels; ++c)
            processChainDouble(settings, rows[c], state(c), static_cast<int>(oversampling.highRateLength()));
        oversampling.downsampleChannels(rows, oversampling.highRateLength(), signal.channels(), blockSize, channels);
    }

    ChainState state(int c) { return { drive[c], preamp[c], powerAmp[c] }; }

    int factor;
    DriveState drive[2];
    PreampState preamp[2];
    PowerAmpState powerAmp[2];
    ChainSettings settings;
    OversamplingStage oversampling;
};
} // namespace

// The guards only ever replace non-finite values (and, oversampled, hold the
// output to the limit, which this signal stays inside): a hot, clipping
// finite signal comes out exactly as the chain alone produces it.
TEST(FiniteSignal, ComesOutExactlyAsTheBareChainMakesIt)
{
    for (int factor : { 1, 4 })
    {
        EngineUnderTest engine(3, 1, factor);
        engine.engine.setInputGainDecibels(20.0f);
        BareChain bare(engine.engine, engine.switches, factor);
        bare.settings.inputGain = engine.engine.chainSettings().inputGain.load();
        Signal a, b;
        for (int block = 0; block < 6; ++block)
        {
            a.fill(block);
            b.fill(block);
            engine.process(a);
            bare.process(b);
            ASSERT_EQ(a.samples, b.samples) << "x" << factor << ", block " << block;
        }
    }
}

// Channels beyond the two the amp processes pass through, but not as NaN;
// in the mono modes the ignored channel's NaN is overwritten by the copy.
TEST(NonFiniteSignalRouting, NoChannelOfTheHostBufferLeavesNonFinite)
{
    for (ProcessingMode mode : { ProcessingMode::MonoLeft, ProcessingMode::MonoRight, ProcessingMode::Auto })
    {
        EngineUnderTest engine(0, 0, 1);
        Signal signal(3);
        signal.fill(0);
        signal.samples[0][10] = quietNaN;
        signal.samples[1][11] = infinity;
        signal.samples[2][12] = -infinity;
        const float passedThrough = signal.samples[2][13];
        engine.process(signal, mode);
        expectAllFinite(signal, "mode " + std::to_string(static_cast<int>(mode)));
        EXPECT_EQ(signal.samples[2][12], 0.0f);
        EXPECT_EQ(signal.samples[2][13], passedThrough);
    }
}

// The chain clamps at the model rate; the down-sampler's ringing around that
// clipped signal (here, with the stages off, a square wave of +-6) must not
// carry the host output past the same limit.
TEST(OversampledOutput, StaysWithinTheOutputLimit)
{
    for (int factor : { 2, 8, 16 })
    {
        EngineUnderTest engine(3, 0, factor);
        engine.switches.driveOn = 0.0f;
        engine.switches.preampOn = 0.0f;
        engine.switches.powerAmpOn = 0.0f;
        engine.engine.setOutputGainDecibels(30.0f);
        Signal signal;
        float peak = 0.0f;
        for (int block = 0; block < 8; ++block)
        {
            for (auto& channel : signal.samples)
                for (int i = 0; i < blockSize; ++i)
                    channel[static_cast<std::size_t>(i)] = (i / 32) % 2 == 0 ? 1.0f : -1.0f;
            engine.process(signal);
            for (const auto& channel : signal.samples)
                for (float s : channel)
                    peak = std::max(peak, std::abs(s));
        }
        EXPECT_LE(peak, 6.0f) << "x" << factor;
        EXPECT_GT(peak, 5.0f) << "x" << factor << ": the test drives the output into the limit";
    }
}
