/*
 * Builds and solves the two preamp channel paths named in the header comment; the lead path skips
 * the third triode. updateCircuitSlHl reads the lead, voicing, contour and presence settings and
 * stamps every passive network. It then records the topology flags and output scale in
 * PreampState, points its sampleFunction at solveSampleSlHl, and discretises the active elements;
 * with reset it first settles the circuit at s = 0. solveSampleSlHl then runs once per sample on
 * that shared state. It sweeps from V1 forward to the tone stack, closes at N4 and substitutes
 * back to V1, repeating until every active triode settles or the iteration cap is reached.
 */
#include "preamp/ChainSolver.h"
#include "preamp/PreampCircuits.h"
#include "preamp/PreampParts.h"
#include "preamp/ToneStack.h"

// "SL": V1 -> N5 -> V2 -> N7 -> V4 -> tone stack -> N4.
// "HL": V1 -> N5 -> V2 -> N6 -> V3 -> N3 -> V4 -> tone stack -> N4.
// The output is read at N4's far node, after its 100 k.

namespace
{
// Only voicing 3 selects the modern component values; every other voicing gets the classic ones.
constexpr int modernVoicing = 3;

// Both paths' networks are stamped every time. discretise reads n7 only when lead is set, and
// reads n6, n3 and the V3 stage only when it is clear.
struct SlHlCircuit
{
    bool lead;  // SL: N7 in place of N6, V3, N3
    NetworkStamp<4> n5;
    NetworkStamp<5> n6;
    NetworkStamp<4> n7;
    NetworkStamp<3> n3;
    NetworkStamp<3> n4;
    NetworkStamp<7> toneStack;
};

// The 1 MΩ gain pot is split by the taper: (1 - taper) runs in series from node 2 to node 3, and
// taper runs from node 3 to ground beside a fixed 470 k. For a taper of 0.25 that is 750 k in
// series, and 250 k in parallel with 470 k, about 163 k, to ground.
NetworkStamp<4> stampGainNetworkN5(double gainTaper)
{
    constexpr double potOhms = 1e6;
    NetworkStamp<4> stamp;
    stamp.capacitor(0, 1, 1e-9);
    stamp.resistorToGround(1, 220e3);
    stamp.resistor(1, 2, 100e3);
    stamp.resistor(2, 3, (1.0 - gainTaper) * potOhms);
    stamp.resistorToGround(3, gainTaper * potOhms);
    stamp.resistorToGround(3, 470e3);
    return stamp;
}

NetworkStamp<5> stampInterstageN6(bool modern)
{
    NetworkStamp<5> stamp;
    stamp.capacitor(0, 1, 680e-12);
    stamp.resistor(2, 4, 220e3);
    if (modern)
    {
        stamp.resistor(1, 2, 100e3);
        stamp.resistorToGround(2, 220e3);
        stamp.capacitor(3, 4, 1.5e-9);
        stamp.resistorToGround(3, 220e3);
        stamp.resistorToGround(4, 470e3);
    }
    else
    {
        stamp.resistor(1, 2, 110e3);
        stamp.capacitor(3, 4, 3.3e-9);
        stamp.resistorToGround(3, 110e3);
        stamp.resistorToGround(4, 100e3);
    }
    return stamp;
}

// Node 2 is fed from node 1 only through a capacitor, 680 pF in modern or 1 nF in classic; classic
// also shunts node 2 with 2.2 M.
NetworkStamp<4> stampInterstageN7(bool modern)
{
    NetworkStamp<4> stamp;
    stamp.capacitor(0, 1, 47e-9);
    stamp.resistorToGround(1, 2.2e6);
    stamp.resistor(2, 3, 330e3);
    stamp.resistorToGround(3, 1e6);
    if (modern)
        stamp.capacitor(1, 2, 680e-12);
    else
    {
        stamp.capacitor(1, 2, 1e-9);
        stamp.resistorToGround(2, 2.2e6);
    }
    return stamp;
}

// Modern voicing ignores lead and uses no shunt with 270e3. Classic uses 380e3, with the 520k
// shunt on lead and the 485k shunt otherwise.
NetworkStamp<3> stampSlHlOutputLoad(bool lead, bool modern, double presenceTaper)
{
    if (modern)
        return stampOutputLoad(outputLoadWithoutShunt, 270e3, presenceTaper);
    return lead ? stampOutputLoad(outputLoadWith520kShunt, 380e3, presenceTaper)
                : stampOutputLoad(outputLoadWith485kShunt, 380e3, presenceTaper);
}

// Builds each element of the active path at rate s in chain order; V1 and V2 share the input-stage
// parameters. Elements off the path keep whatever matrices they already had.
void discretise(const SlHlCircuit& circuit, double s, PreampState& state)
{
    buildTriodeStage(inputStageParams, s, state.stages[stageV1]);
    buildLinearNetwork(circuit.n5, s, state.n5);
    buildTriodeStage(inputStageParams, s, state.stages[stageV2]);
    if (circuit.lead)
        buildLinearNetwork(circuit.n7, s, state.n7);
    else
    {
        buildLinearNetwork(circuit.n6, s, state.n6);
        buildTriodeStage(thirdStageParams, s, state.stages[stageV3]);
        buildLinearNetwork(circuit.n3, s, state.n3);
    }
    buildTriodeStage(toneDriverStageParams, s, state.stages[stageV4]);
    buildLinearNetwork(circuit.toneStack, s, state.toneStack);
    buildLinearNetwork(circuit.n4, s, state.n4);
}
} // namespace

// Signature matches PreampState::sampleFunction. The state must already hold the matrices and
// topology that updateCircuitSlHl wrote.
double solveSampleSlHl(double x, PreampState* statePointer, int iterationCap, double tolerance)
{
    PreampState& state = *statePointer;
    TriodeStage& v1 = state.stages[stageV1];
    TriodeStage& v2 = state.stages[stageV2];
    TriodeStage& v3 = state.stages[stageV3];
    TriodeStage& v4 = state.stages[stageV4];
    // Lead is read back from the topology flag rather than passed in, so it always matches the
    // path that was discretised.
    const bool lead = (state.topology & topologyAlternativePath) != 0;

    state.inputSample = x;
    // Every element the loop sweeps gets beginSample first, in chain order; the V3 branch gets it
    // only when lead is clear.
    beginSample(v1);
    beginSample(state.n5);
    beginSample(v2);
    if (lead)
        beginSample(state.n7);
    else
    {
        beginSample(state.n6);
        beginSample(v3);
        beginSample(state.n3);
    }
    beginSample(v4);
    beginSample(state.toneStack);
    beginSample(state.n4);

    int iteration = 0;
    bool converged = false;
    // An iterationCap of 0 or less skips the loop and leaves lastIterationCount at 0.
    while (!converged && iteration < iterationCap)
    {
        ++iteration;
        // The input enters as a source of conductance PreampState::inputConductance driven by x.
        // Each element folds the row it receives and hands the result to the next.
        SweepRow row = sweepStage(v1, { PreampState::inputConductance, x });
        row = sweepNetwork(state.n5, row);
        row = sweepStage(v2, row);
        if (lead)
            row = sweepNetwork(state.n7, row);
        else
        {
            row = sweepNetwork(state.n6, row);
            row = sweepStage(v3, row);
            row = sweepNetwork(state.n3, row);
        }
        row = sweepStage(v4, row);
        row = sweepNetwork(state.toneStack, row);

        // N4 closes the chain and yields the voltage that the substitutions carry back, in exact
        // reverse of the sweep order.
        double v = closeWithNetwork(state.n4, row);
        v = substituteNetwork(state.toneStack, v);
        v = substituteStage(v4, v);
        if (lead)
            v = substituteNetwork(state.n7, v);
        else
        {
            v = substituteNetwork(state.n3, v);
            v = substituteStage(v3, v);
            v = substituteNetwork(state.n6, v);
        }
        v = substituteStage(v2, v);
        v = substituteNetwork(state.n5, v);
        // V1 is the chain's start, so its substituted value is not needed further.
        substituteStage(v1, v);

        // Each settleStage call sits before the && so it always runs. Written the other way round,
        // a stage that failed to settle would stop the later stages from being settled in that
        // iteration.
        converged = settleStage(v1, tolerance);
        converged = settleStage(v2, tolerance) && converged;
        if (!lead)
            converged = settleStage(v3, tolerance) && converged;
        converged = settleStage(v4, tolerance) && converged;
    }
    state.lastIterationCount = iteration;

    // Only the networks are finished here; the triode stages get no per-sample closing call.
    finishSample(state.n5);
    if (lead)
        finishSample(state.n7);
    else
    {
        finishSample(state.n6);
        finishSample(state.n3);
    }
    finishSample(state.toneStack);
    finishSample(state.n4);
    // Node 2 of N4 is the far node after its 100 k; circuitGain applies the level set in
    // updateCircuitSlHl.
    return state.n4.voltage[2] * state.circuitGain;
}

void updateCircuitSlHl(int voicing, double gain, double bass, double middle, double treble, const double* extra,
                       const std::uint8_t* switches, double sampleRate, PreampState* state, bool reset)
{
    // switches must hold at least two entries and extra at least one. Contour only changes the
    // modern tone stack.
    const bool lead = switches[0] != 0;
    const bool modern = voicing == modernVoicing;
    const bool contour = switches[1] != 0;
    // Gain, bass and presence go through modernTaperCurve, while middle and treble reach the tone
    // stack as linear positions.
    const double presenceTaper = taperValue(modernTaperCurve, extra[0]);

    SlHlCircuit circuit { lead,
                          stampGainNetworkN5(taperValue(modernTaperCurve, gain)),
                          stampInterstageN6(modern),
                          stampInterstageN7(modern),
                          stampCouplingN3(),
                          stampSlHlOutputLoad(lead, modern, presenceTaper),
                          stampToneStack(modern ? modernToneStack(contour) : classicToneStack(),
                                         taperValue(modernTaperCurve, bass), middle, treble) };

    // Both paths set topologyLoadedOutput; only lead adds topologyAlternativePath, which
    // solveSampleSlHl reads to pick its branch.
    state->topology = lead ? (topologyLoadedOutput | topologyAlternativePath) : topologyLoadedOutput;
    state->circuitGain = modern ? 0.0369223 : 0.0376363;
    shareCharacteristicWithStages(*state);
    state->sampleFunction = solveSampleSlHl;
    // On reset the circuit is first discretised with capacitors open (s = 0) and settled at rest,
    // then rebuilt at sampleRate. That second discretise comes last so the per-sample matrices are
    // the ones left in place.
    if (reset)
    {
        discretise(circuit, 0.0, *state);
        settleAtRest(*state);
    }
    discretise(circuit, sampleRate, *state);
}
