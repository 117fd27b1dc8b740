/*
 * Helpers over a PreampState: sharing the triode characteristic with all four stages, zeroing
 * signal state, checking it for non-finite values and finding the rest point. settleAtRest relies
 * on the installed sampleFunction and on a circuit already built at s = 0, as the circuit updates
 * do on reset.
 */
#include "preamp/PreampState.h"

#include "models/AllFinite.h"

#include <cmath>
#include <iterator>

namespace
{
template <int N>
void clearNetwork(LinearNetwork<N>& network)
{
    // Only voltages need clearing, since beginSample rebuilds the history terms from them.
    for (double& v : network.voltage)
        v = 0.0;
}

template <int N>
bool networkIsFinite(const LinearNetwork<N>& network)
{
    return allFinite(network.voltage, std::size(network.voltage));
}
} // namespace

void shareCharacteristicWithStages(PreampState& state)
{
    for (TriodeStage& stage : state.stages)
        stage.characteristic = state.characteristic;
}

void clearSignalState(PreampState& state)
{
    state.inputSample = 0.0;
    for (TriodeStage& stage : state.stages)
        for (int i = 0; i < 3; ++i)
        {
            stage.voltage[i] = 0.0;
            stage.previousIterate[i] = 0.0;
            stage.history[i] = 0.0;
        }
    clearNetwork(state.n1);
    clearNetwork(state.n2);
    clearNetwork(state.n3);
    clearNetwork(state.n4);
    clearNetwork(state.n5);
    clearNetwork(state.n6);
    clearNetwork(state.n7);
    clearNetwork(state.toneStack);
}

bool preampStateIsFinite(const PreampState& state)
{
    if (!std::isfinite(state.inputSample))
        return false;
    // Stage history is not checked, as beginSample recomputes it from the voltages.
    for (const TriodeStage& stage : state.stages)
        if (!allFinite(stage.voltage, std::size(stage.voltage))
            || !allFinite(stage.previousIterate, std::size(stage.previousIterate)))
            return false;
    return networkIsFinite(state.n1) && networkIsFinite(state.n2) && networkIsFinite(state.n3)
           && networkIsFinite(state.n4) && networkIsFinite(state.n5) && networkIsFinite(state.n6)
           && networkIsFinite(state.n7) && networkIsFinite(state.toneStack);
}

void settleAtRest(PreampState& state)
{
    constexpr int restIterationCap = 100;
    constexpr double restTolerance = 1e-4;
    clearSignalState(state);
    // The returned sample is discarded; the node voltages it leaves behind are the result.
    state.sampleFunction(0.0, &state, restIterationCap, restTolerance);
}
