/*
 * Builds and solves the CL and CR channel circuits. The update stamps the R/C networks from the
 * pot positions, sets topology and gain, installs the per-sample solver and discretises every
 * element, settling the rest point first on reset. Each sample then runs Newton iterations over
 * the chain: a forward sweep from the input to N4, then back substitution to V1, until the tube
 * stages settle or the cap is reached. Crunch, taken from switches[0] at update and from the
 * topology bit while solving, adds N2, V3 and N3 to both passes.
 */
#include "preamp/ChainSolver.h"
#include "preamp/PreampCircuits.h"
#include "preamp/PreampParts.h"
#include "preamp/ToneStack.h"

// "CL": V1 -> N1 -> V4 -> tone stack, with N4 loading the tone-stack output.
// "CR": V1 -> N1 -> N2 -> V3 -> N3 -> V4 -> tone stack, N4 likewise.
// The output is read on the tone-stack output, before N4's 100 k.

namespace
{
constexpr double clCrCircuitGain = 0.0363546;

struct ClCrCircuit
{
    bool crunch;
    NetworkStamp<5> n1;
    NetworkStamp<3> n2;
    NetworkStamp<3> n3;
    NetworkStamp<3> n4;
    NetworkStamp<7> toneStack;
};

NetworkStamp<5> stampGainNetworkN1(double gainTaper, bool crunch, bool bright)
{
    constexpr double potOhms = 250e3;
    NetworkStamp<5> stamp;
    stamp.capacitor(0, 1, 2.2e-9);
    stamp.resistor(1, 2, 47e3);
    // The gain pot splits by its taper, e.g. taper 0.5 gives 125 k + 47 k = 172 k in series
    // between nodes 2 and 3, and 125 k from node 3 to ground.
    stamp.conductance(2, 3, 1.0 / ((1.0 - gainTaper) * potOhms + 47e3));
    stamp.conductanceToGround(3, 1.0 / (gainTaper * potOhms));
    if (bright)
        stamp.capacitor(2, 3, 330e-12);
    if (crunch)
    {
        stamp.resistor(3, 4, 440e3);
        stamp.resistorToGround(4, 220e3);
    }
    else
    {
        stamp.resistorToGround(3, 660e3);
        stamp.resistor(3, 4, 330e3);
        stamp.resistorToGround(4, 1e6);
    }
    return stamp;
}

NetworkStamp<3> stampCrunchCouplingN2()
{
    NetworkStamp<3> stamp;
    stamp.capacitor(0, 2, 3.3e-9);
    stamp.capacitor(1, 2, 680e-12);
    stamp.resistorToGround(1, 330e3);
    stamp.resistorToGround(2, 100e3);
    return stamp;
}

void discretise(const ClCrCircuit& circuit, double s, PreampState& state)
{
    buildTriodeStage(inputStageParams, s, state.stages[stageV1]);
    buildLinearNetwork(circuit.n1, s, state.n1);
    // Only CR uses N2, V3 and N3, so CL leaves those slots untouched.
    if (circuit.crunch)
    {
        buildLinearNetwork(circuit.n2, s, state.n2);
        buildTriodeStage(thirdStageParams, s, state.stages[stageV3]);
        buildLinearNetwork(circuit.n3, s, state.n3);
    }
    buildTriodeStage(toneDriverStageParams, s, state.stages[stageV4]);
    buildLinearNetwork(circuit.toneStack, s, state.toneStack);
    buildLinearNetwork(circuit.n4, s, state.n4);
}
} // namespace

double solveSampleClCr(double x, PreampState* statePointer, int iterationCap, double tolerance)
{
    PreampState& state = *statePointer;
    TriodeStage& v1 = state.stages[stageV1];
    TriodeStage& v3 = state.stages[stageV3];
    TriodeStage& v4 = state.stages[stageV4];
    // Read from the topology set by the update, so the solve follows the circuit that was last
    // discretised.
    const bool crunch = (state.topology & topologyAlternativePath) != 0;

    state.inputSample = x;
    // History terms come from the previous sample's voltages and stay fixed through all Newton
    // iterations of this sample.
    beginSample(v1);
    beginSample(state.n1);
    if (crunch)
    {
        beginSample(state.n2);
        beginSample(v3);
        beginSample(state.n3);
    }
    beginSample(v4);
    beginSample(state.toneStack);
    beginSample(state.n4);

    int iteration = 0;
    bool converged = false;
    while (!converged && iteration < iterationCap)
    {
        ++iteration;
        // The source enters as a row with diagonal inputConductance and current x.
        SweepRow row = sweepStage(v1, { PreampState::inputConductance, x });
        row = sweepNetwork(state.n1, row);
        if (crunch)
        {
            row = sweepNetwork(state.n2, row);
            row = sweepStage(v3, row);
            row = sweepNetwork(state.n3, row);
        }
        row = sweepStage(v4, row);
        row = sweepNetwork(state.toneStack, row);

        // N4's far port connects to nothing else, so its row alone fixes that voltage; back
        // substitution then walks the chain in reverse to V1's grid.
        double v = closeWithNetwork(state.n4, row);
        v = substituteNetwork(state.toneStack, v);
        v = substituteStage(v4, v);
        if (crunch)
        {
            v = substituteNetwork(state.n3, v);
            v = substituteStage(v3, v);
            v = substituteNetwork(state.n2, v);
        }
        v = substituteNetwork(state.n1, v);
        substituteStage(v1, v);

        // settleStage comes first in each && so it always runs and stores every stage's previous
        // iterate, even after an earlier stage failed.
        converged = settleStage(v1, tolerance);
        converged = settleStage(v4, tolerance) && converged;
        if (crunch)
            converged = settleStage(v3, tolerance) && converged;
    }
    // A count equal to iterationCap can mean the cap, not convergence, ended the loop.
    state.lastIterationCount = iteration;

    // Ports were already set by back substitution; only internal nodes remain.
    finishSample(state.n1);
    if (crunch)
    {
        finishSample(state.n2);
        finishSample(state.n3);
    }
    finishSample(state.toneStack);
    finishSample(state.n4);
    return state.toneStack.voltage[toneOutput] * state.circuitGain;
}

void updateCircuitClCr(int /*voicing*/, double gain, double bass, double middle, double treble, const double* extra,
                       const std::uint8_t* switches, double sampleRate, PreampState* state, bool reset)
{
    // Voicing is ignored by this family.
    const bool crunch = switches[0] != 0;
    const bool bright = switches[1] != 0;
    const double presenceTaper = taperValue(classicTaperCurve, extra[0]);

    // N2 and N3 are stamped even for CL, where they go unused; crunch picks N4's node-0 shunt.
    ClCrCircuit circuit { crunch,
                          stampGainNetworkN1(taperValue(classicTaperCurve, gain), crunch, bright),
                          stampCrunchCouplingN2(),
                          stampCouplingN3(),
                          crunch ? stampOutputLoad(outputLoadWith485kShunt, 380e3, presenceTaper)
                                 : stampOutputLoad(outputLoadWith520kShunt, 380e3, presenceTaper),
                          stampToneStack(classicToneStack(), taperValue(classicTaperCurve, bass), middle, treble) };

    state->topology = crunch ? (topologyLoadedOutput | topologyAlternativePath) : topologyLoadedOutput;
    state->circuitGain = clCrCircuitGain;
    shareCharacteristicWithStages(*state);
    state->sampleFunction = solveSampleClCr;
    // The s = 0 build opens the capacitors so settleAtRest finds the DC operating point; the
    // rebuild at the sample rate then uses those voltages as the first history.
    if (reset)
    {
        discretise(circuit, 0.0, *state);
        settleAtRest(*state);
    }
    discretise(circuit, sampleRate, *state);
}
