#include "PreampTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Currents leaving each node of one element, and its node voltages, computed
// directly from the element matrices and the tube characteristic.
struct ElementResidual
{
    std::vector<double> current;
    std::vector<double> voltage;
};

ElementResidual stageResidual(const TriodeStage& now, const TriodeStage& before)
{
    ElementResidual r { std::vector<double>(3), std::vector<double>(now.voltage, now.voltage + 3) };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.current[i] += now.A[i][j] * now.voltage[j] + now.B[i][j] * before.voltage[j];
    const TriodeCharacteristic& tube = *now.characteristic;
    const double vgk = now.voltage[0] - now.voltage[1];
    const double ig = evaluateSegment(*tube.gridCurrentTable, vgk).value;
    const double ik = evaluateSegment(*tube.cathodeCurrentTable, vgk + (now.voltage[2] - now.voltage[1]) * tube.inverseMu).value;
    r.current[0] += ig;
    r.current[1] -= ik;
    r.current[2] += ik - ig + now.supplyCurrent;
    return r;
}

template <int N>
ElementResidual networkResidual(const LinearNetwork<N>& now, const LinearNetwork<N>& before)
{
    ElementResidual r { std::vector<double>(N), std::vector<double>(now.voltage, now.voltage + N) };
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j)
            r.current[i] += now.A[i][j] * now.voltage[j] + now.B[i][j] * before.voltage[j];
    return r;
}

std::vector<ElementResidual> chainResiduals(Channel channel, const PreampState& now, const PreampState& before)
{
    auto stage = [&](int i) { return stageResidual(now.stages[i], before.stages[i]); };
    std::vector<ElementResidual> chain { stage(stageV1) };
    switch (channel)
    {
    case Channel::CL:
        chain.push_back(networkResidual(now.n1, before.n1));
        break;
    case Channel::CR:
        chain.push_back(networkResidual(now.n1, before.n1));
        chain.push_back(networkResidual(now.n2, before.n2));
        chain.push_back(stage(stageV3));
        chain.push_back(networkResidual(now.n3, before.n3));
        break;
    case Channel::SL:
        chain.push_back(networkResidual(now.n5, before.n5));
        chain.push_back(stage(stageV2));
        chain.push_back(networkResidual(now.n7, before.n7));
        break;
    case Channel::HL:
        chain.push_back(networkResidual(now.n5, before.n5));
        chain.push_back(stage(stageV2));
        chain.push_back(networkResidual(now.n6, before.n6));
        chain.push_back(stage(stageV3));
        chain.push_back(networkResidual(now.n3, before.n3));
        break;
    }
    chain.push_back(stage(stageV4));
    chain.push_back(networkResidual(now.toneStack, before.toneStack));
    chain.push_back(networkResidual(now.n4, before.n4));
    return chain;
}

// Largest KCL violation over every node of the chain, including the input
// source on the first grid; neighbouring elements must agree on the voltage
// of the node they share.
double largestNodeCurrent(const std::vector<ElementResidual>& chain, double input)
{
    double largest = std::fabs(chain.front().current[0] + PreampState::inputConductance * chain.front().voltage[0] - input);
    for (std::size_t e = 0; e < chain.size(); ++e)
    {
        const ElementResidual& element = chain[e];
        const std::size_t last = element.current.size() - 1;
        for (std::size_t i = 1; i < last; ++i)
            largest = std::fmax(largest, std::fabs(element.current[i]));
        if (e + 1 < chain.size())
        {
            const ElementResidual& next = chain[e + 1];
            EXPECT_EQ(element.voltage[last], next.voltage[0]) << "element " << e;
            largest = std::fmax(largest, std::fabs(element.current[last] + next.current[0]));
        }
        else
            largest = std::fmax(largest, std::fabs(element.current[last]));
    }
    return largest;
}
} // namespace

// The chain elimination, the port reductions and the internal-node recovery
// together must solve the full nodal equations: with a tight tolerance every
// node's currents balance and the output is the documented node.
TEST(PreampSolver, SolvesTheFullCircuitOfEveryChannel)
{
    for (const ChannelSetup& setup : everyChannel())
    {
        SCOPED_TRACE(setup.name());
        auto state = stateAtRest(setup, 100);
        const std::vector<double> input = pluckedSignal(44100.0, 3000, 0.5);
        int checked = 0;
        for (std::size_t n = 0; n < input.size(); ++n)
        {
            const PreampState before = *state;
            const double y = state->sampleFunction(input[n], state.get(), 100, 1e-10);
            if (n % 37 != 0 || state->lastIterationCount == 100)
                continue;
            ++checked;
            EXPECT_LT(largestNodeCurrent(chainResiduals(setup.channel, *state, before), input[n]), 1e-10) << "sample " << n;
            const bool slHl = setup.channel == Channel::SL || setup.channel == Channel::HL;
            const double outputNode = slHl ? state->n4.voltage[2] : state->toneStack.voltage[6];
            EXPECT_EQ(y, outputNode * state->circuitGain);
        }
        EXPECT_GT(checked, 70);
    }
}

// The rest point is found with capacitor-only port nodes held by 1e-12 S;
// when the capacitors return, that leak (about 0.2 nA at a 209 V plate)
// disappears and the plates move by some 20 uV. Three gain stages after
// the first plate make HL the loudest: about 2e-5 at the output, where the
// other channels stay within a few microvolts.
TEST(PreampSolver, SilenceStaysAtRest)
{
    for (const ChannelSetup& setup : everyChannel())
    {
        SCOPED_TRACE(setup.name());
        const double bound = setup.channel == Channel::HL ? 2.5e-5 : 1e-5;
        auto state = stateAtRest(setup);
        double largest = 0.0;
        int mostIterations = 0;
        for (int n = 0; n < 4410; ++n)
        {
            largest = std::fmax(largest, std::fabs(state->sampleFunction(0.0, state.get(), 20, 0.009999999776482582)));
            mostIterations = std::max(mostIterations, state->lastIterationCount);
        }
        EXPECT_LT(largest, bound);
        EXPECT_LE(mostIterations, 2);
    }
}

TEST(PreampSolver, SameInputFromSameRestIsBitIdentical)
{
    const ChannelSetup setup { Channel::HL, true };
    const std::vector<double> input = pluckedSignal(48000.0, 4800, 0.4);
    std::vector<double> outputs[2];
    for (auto& output : outputs)
    {
        auto state = stateAtRest(setup, 100, 48000.0);
        for (double x : input)
            output.push_back(state->sampleFunction(x, state.get(), 20, 0.009999999776482582));
    }
    ASSERT_EQ(outputs[0].size(), outputs[1].size());
    EXPECT_EQ(0, std::memcmp(outputs[0].data(), outputs[1].data(), outputs[0].size() * sizeof(double)));
}

// A NaN sample poisons the state: every later sample runs the whole cap and
// returns NaN, until a full update rebuilds the rest state.
TEST(PreampSolver, NanInputPersistsUntilFullUpdate)
{
    const ChannelSetup setup { Channel::CR };
    auto state = stateAtRest(setup);
    state->sampleFunction(std::nan(""), state.get(), 20, 0.01);
    for (int n = 0; n < 10; ++n)
    {
        EXPECT_TRUE(std::isnan(state->sampleFunction(0.0, state.get(), 20, 0.01)));
        EXPECT_EQ(state->lastIterationCount, 20);
    }
    PreampChannelSettings settings;
    configureSettings(settings, setup);
    selectChannel(*state, setup, settings, 44100.0);
    EXPECT_LT(std::fabs(state->sampleFunction(0.0, state.get(), 20, 0.01)), 1e-5);
}

// Stopping is absolute: a tolerance far below the plate voltages' rounding
// never passes, so the cap ends the loop and the estimate stays finite.
TEST(PreampSolver, CapEndsTheIterationWithAFiniteEstimate)
{
    auto state = stateAtRest({ Channel::SL });
    int cappedSamples = 0;
    for (int n = 0; n < 50; ++n)
    {
        const double y = state->sampleFunction(0.3 * std::sin(n * 0.2), state.get(), 7, 0.0);
        EXPECT_TRUE(std::isfinite(y));
        EXPECT_LE(state->lastIterationCount, 7);
        cappedSamples += state->lastIterationCount == 7;
    }
    EXPECT_GT(cappedSamples, 0);
}

// Backward Euler at any model rate describes the same circuit: the small-
// signal response at 500 Hz barely moves from 44.1 kHz to four times that
// (a capacitor stamped without the rate would not).
TEST(PreampSolver, ResponseConvergesWithModelRate)
{
    for (const ChannelSetup& setup : everyChannel())
    {
        SCOPED_TRACE(setup.name());
        auto base = stateAtRest(setup, 50, 44100.0);
        auto oversampled = stateAtRest(setup, 50, 176400.0);
        const double basePeak = sineResponsePeak(*base, 500.0, 1e-3, 44100.0);
        EXPECT_NEAR(sineResponsePeak(*oversampled, 500.0, 1e-3, 176400.0), basePeak, 0.03 * basePeak);
    }
}
