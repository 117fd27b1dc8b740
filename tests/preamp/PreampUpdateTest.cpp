#include "PreampTestSupport.h"
#include "preamp/ToneStack.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
template <typename T>
bool bitIdentical(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Every node voltage of the state, in a fixed order.
std::vector<double> allVoltages(const PreampState& state)
{
    std::vector<double> v;
    auto add = [&v](const double* begin, int count) { v.insert(v.end(), begin, begin + count); };
    for (const TriodeStage& stage : state.stages)
        add(stage.voltage, 3);
    add(state.n1.voltage, 5);
    add(state.n2.voltage, 3);
    add(state.n3.voltage, 3);
    add(state.n4.voltage, 3);
    add(state.n5.voltage, 4);
    add(state.n6.voltage, 5);
    add(state.n7.voltage, 4);
    add(state.toneStack.voltage, 7);
    return v;
}

void runSignal(PreampState& state, int count, double sampleRate = 44100.0)
{
    for (double x : pluckedSignal(sampleRate, count, 0.3))
        state.sampleFunction(x, &state, 20, 0.009999999776482582);
}
} // namespace

TEST(PreampUpdate, ClassicGainPotAtMidTravel)
{
    auto state = stateAtRest({ Channel::CL });
    // Without Bright nothing but resistors joins nodes 2 and 3 or node 3 to ground.
    const auto& A = state->n1.A;
    const double taper = evaluateSegment(taperCurve(2), 0.5).value;
    EXPECT_DOUBLE_EQ(-A[2][3], 1.0 / ((1.0 - taper) * 250e3 + 47e3));
    EXPECT_DOUBLE_EQ(A[3][3] + A[3][2] + A[3][4], 1.0 / (taper * 250e3) + 1.0 / 660e3);
    // The documented figures come from the unrounded curve (0.1477776 at mid
    // travel); the stored five-digit knot 0.14778 moves them by about 2e-5.
    EXPECT_NEAR(-A[2][3], 3.84533e-6, 3.84533e-6 * 5e-5);
    EXPECT_NEAR(A[3][3] + A[3][2] + A[3][4], 2.858282e-5, 2.858282e-5 * 5e-5);
}

// A coefficient update (no reset) changes the circuit under a running
// signal: the node voltages stay, only later samples see the new circuit.
TEST(PreampUpdate, CoefficientUpdateKeepsNodeVoltages)
{
    const ChannelSetup setup { Channel::CR };
    auto state = stateAtRest(setup);
    runSignal(*state, 2000);
    const std::vector<double> before = allVoltages(*state);
    PreampState unchanged = *state;

    PreampChannelSettings settings;
    configureSettings(settings, setup, 90);
    applyPreampControls(settings, 44100.0, *state, false);

    EXPECT_EQ(before, allVoltages(*state));
    EXPECT_NE(state->n1.A[3][3], unchanged.n1.A[3][3]);
    EXPECT_NE(state->sampleFunction(0.2, state.get(), 20, 0.01), unchanged.sampleFunction(0.2, &unchanged, 20, 0.01));
}

// Modern with reset discards the signal state: the result equals a state
// that was built with Modern from the start.
TEST(PreampUpdate, ModernChangeReturnsToTheNewRestState)
{
    for (Channel channel : { Channel::SL, Channel::HL })
    {
        auto state = stateAtRest({ channel, false });
        runSignal(*state, 1500);
        PreampChannelSettings settings;
        configureSettings(settings, { channel, true });
        selectChannel(*state, { channel, true }, settings, 44100.0);

        auto fresh = stateAtRest({ channel, true });
        EXPECT_EQ(allVoltages(*fresh), allVoltages(*state));
        EXPECT_EQ(state->circuitGain, 0.0369223);
        EXPECT_EQ(state->sampleFunction(0.1, state.get(), 20, 0.01), fresh->sampleFunction(0.1, fresh.get(), 20, 0.01));
    }
}

// Bright belongs to CL/CR, Contour to Modern SL/HL: elsewhere they change
// nothing at all.
TEST(PreampUpdate, SwitchesOutsideTheirChannelsChangeNothing)
{
    const ChannelSetup cases[][2] { { { Channel::SL }, { Channel::SL, false, true } },
                                    { { Channel::HL }, { Channel::HL, false, true } } };
    for (const auto& pair : cases)
    {
        SCOPED_TRACE(pair[1].name());
        auto plain = stateAtRest(pair[0]);
        auto switched = stateAtRest(pair[1]);
        EXPECT_TRUE(bitIdentical(*plain, *switched));
        runSignal(*plain, 3000);
        runSignal(*switched, 3000);
        EXPECT_EQ(allVoltages(*plain), allVoltages(*switched));
    }
}

TEST(PreampUpdate, SwitchesInsideTheirChannelsChangeTheCircuit)
{
    auto bright = stateAtRest({ Channel::CL, false, true });
    auto plain = stateAtRest({ Channel::CL });
    EXPECT_GT(bright->n1.A[2][2], plain->n1.A[2][2]);
    EXPECT_GT(sineResponsePeak(*bright, 5000.0, 0.01, 44100.0), 1.2 * sineResponsePeak(*plain, 5000.0, 0.01, 44100.0));

    auto contour = stateAtRest({ Channel::HL, true, true });
    auto modern = stateAtRest({ Channel::HL, true });
    EXPECT_FALSE(bitIdentical(contour->toneStack.A, modern->toneStack.A));
}

// Knob 0 and 100 reach the circuit as 0.001 and 0.999: with treble at 0 the
// treble pot is 0.999 * 250 k above the wiper and 0.001 * 250 k below it.
TEST(PreampUpdate, KnobExtremesAreKeptInsideThePotTravel)
{
    const ChannelSetup setup { Channel::CL };
    const std::pair<std::uint8_t, double> cases[] { { 0, 0.001 }, { 100, 0.999 } };
    for (const auto& [knob, position] : cases)
    {
        PreampChannelSettings settings;
        configureSettings(settings, setup);
        settings.snapshot[3] = knob;
        auto state = makeState();
        selectChannel(*state, setup, settings, 44100.0);
        const auto& A = state->toneStack.A;
        EXPECT_DOUBLE_EQ(-A[toneOutput][trebleTop], 1.0 / ((1.0 - position) * 250e3));
        EXPECT_DOUBLE_EQ(-A[toneOutput][bassTop], 1.0 / (position * 250e3));
    }
}

// Each knob works in its direction on every family (a swapped pot end or a
// wrong node would turn one of these around). Small sines keep the tubes
// linear; compared are the responses at the knob's low and high settings.
TEST(PreampUpdate, ControlsActInTheirDirection)
{
    struct Case
    {
        Channel channel;
        int knob;
        double frequency;
    };
    const Case cases[] { { Channel::CL, 0, 1000.0 }, { Channel::SL, 0, 1000.0 }, { Channel::CL, 1, 80.0 },
                         { Channel::HL, 1, 80.0 },   { Channel::CR, 3, 6000.0 }, { Channel::SL, 3, 6000.0 },
                         { Channel::SL, 2, 600.0 },  { Channel::HL, 4, 6000.0 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(ChannelSetup { c.channel }.name() + " knob " + std::to_string(c.knob));
        double peaks[2];
        const std::uint8_t settingsValues[2] { 10, 90 };
        for (int i = 0; i < 2; ++i)
        {
            PreampChannelSettings settings;
            configureSettings(settings, { c.channel }, 20);
            settings.snapshot[c.knob] = settingsValues[i];
            auto state = makeState();
            selectChannel(*state, { c.channel }, settings, 44100.0);
            peaks[i] = sineResponsePeak(*state, c.frequency, 1e-3, 44100.0);
        }
        EXPECT_GT(peaks[1], 1.2 * peaks[0]);
    }
}
