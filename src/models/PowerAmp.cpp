/*
 * Runs the push-pull power stage one sample at a time. configurePowerAmp turns the pot positions
 * into tapered conductances, on reset reloads the tube data and clamp limits and settles the
 * networks at their rest point, then rebuilds the output, master and speaker networks for the
 * running rate. processPowerAmp scales the input and calls solveSample, which gathers each
 * network's history, runs Newton over the two plate voltages with both tubes linearised, and
 * writes every network's state back.
 */
#include "models/PowerAmp.h"

#include "models/AllFinite.h"
#include "models/DriveDevices.h"
#include "models/PowerAmpNetworks.h"
#include "models/SegmentTable.h"

#include <algorithm>
#include <cmath>

namespace
{
using NodeVector = std::array<double, outputSolvedCount>;

// Positions of the five solved unknowns; they follow the OutputVariable order in
// PowerAmpNetworks.cpp.
constexpr std::size_t gridNode = 0;
constexpr std::size_t feedbackNode = 1;
constexpr std::size_t plate1Node = 2;
constexpr std::size_t plate2Node = 3;
constexpr std::size_t secondaryNode = 4;

// Output-network rate during the rest-point solve; the master and speaker networks are then built
// at rate 0 with the rest-point flag set.
constexpr double restPointRate = 0.01;
constexpr int restPointIterationCap = 100;
constexpr double restPointTolerance = 1e-4;
constexpr int restPointSteps = 2;

// The clamp keeps the raw position off 0 and 1 before the taper; a master of 1.0 enters it as
// 0.99.
double taperedPosition(double position, int taper)
{
    return applyTaper(std::clamp(position, 0.01, 0.99), taper);
}

// Each pot-dependent conductance is a fixed value over the tapered position or its complement,
// plus a fixed term; with presence at 0.5, feedbackShunt is 2 * e[30]. presenceShunt mixes both
// pots, so Depth also loads the presence node.
PowerAmpPots derivePots(const PowerAmpCircuit& circuit, double master, double presence, double depth)
{
    const auto& e = circuit.e;
    PowerAmpPots pots;
    pots.master = taperedPosition(master, circuit.masterTaper);
    pots.presence = taperedPosition(presence, circuit.presenceTaper);
    pots.depth = taperedPosition(depth, circuit.depthTaper);
    const double p = pots.presence;
    const double d = pots.depth;
    pots.depthConductance = e[12] / d + e[28];
    pots.feedbackConductance = e[20] + e[29] / p;
    pots.feedbackShunt = e[30] / (1.0 - p);
    pots.presenceCoupling = e[17] / p + e[26];
    pots.presenceShunt = e[16] / (1.0 - p) + e[27] + e[31] / (1.0 - d);
    return pots;
}

// One tube and the clamp diodes of its plate, linearised at the present
// iterate: the plate row gains transconductance on (V0 - V1), plateConductance
// on the plate voltage, and `current` on its right-hand side. The tube current
// depends on the difference of grid drive and feedback node and on its own
// plate voltage.
struct LinearisedTube
{
    double transconductance;
    double plateConductance;
    double current;
};

// Tube current is scale times a grid curve of drive + offset times a knee curve of kneeFactor *
// plate, so the product rule gives the transconductance from the grid curve's slope and the plate
// conductance from the knee's slope. The lower clamp diode conducts below lowerClamp, the upper
// one above upperClamp, and both slopes add to the plate conductance.
inline LinearisedTube linearisePlate(const PowerAmpState& state, const SegmentTable& currentTable, double offset, double drive,
                                     double plate) noexcept
{
    const TubeCharacteristics& tube = state.tube;
    const double scale = state.circuit.e[11];
    const SegmentValue current = evaluateSegment(currentTable, drive + offset);
    const SegmentValue knee = evaluateSegment(*tube.kneeTable, tube.kneeFactor * plate);
    const SegmentValue lowerClamp = diode(state.lowerClamp - plate);
    const SegmentValue upperClamp = diode(plate - state.upperClamp);

    LinearisedTube t;
    t.transconductance = scale * current.slope * knee.value;
    t.plateConductance = scale * current.value * knee.slope * tube.kneeFactor + lowerClamp.slope + upperClamp.slope;
    // Newton companion source: the linear terms at the present iterate minus the actual tube and
    // clamp currents, so the linearised row matches the true current at this iterate.
    t.current = t.transconductance * drive + t.plateConductance * plate - scale * current.value * knee.value
                + lowerClamp.value - upperClamp.value;
    return t;
}

// Advances all three networks by one sample for the scaled input xIn.
void solveSample(PowerAmpState& state, double xIn, int iterationCap, double tolerance) noexcept
{
    const PlateSystem& ps = state.plateSystem;

    // Only entry 0 of the master and speaker right-hand sides, their node shared with the grid
    // drive and the secondary, is added; the input xIn enters only through the master network.
    NodeVector b = keptRightHandSide(state.outputNetwork, state.outputVariables, 0.0);
    b[gridNode] += keptRightHandSide(state.masterNetwork, state.masterNodes, xIn)[0];
    b[secondaryNode] += keptRightHandSide(state.speakerNetwork, state.speakerVariables, 0.0)[0];

    // Everything but the tube terms is fixed for the sample: the grid drive,
    // the side solution for plates at 0 V and the plate rows' right-hand side.
    const double grid = b[gridNode] * ps.gridImpedance;
    // Feedback and secondary voltages that would hold with both plates at 0 V; the plate voltages
    // correct them later through sideCoupling.
    const double sideFeedback = ps.sideInverse[0][0] * b[feedbackNode] + ps.sideInverse[0][1] * b[secondaryNode];
    const double sideSecondary = ps.sideInverse[1][0] * b[feedbackNode] + ps.sideInverse[1][1] * b[secondaryNode];
    const double plateRight[2] = { b[plate1Node] - ps.plateToSide[0][0] * sideFeedback - ps.plateToSide[0][1] * sideSecondary,
                                   b[plate2Node] - ps.plateToSide[1][0] * sideFeedback - ps.plateToSide[1][1] * sideSecondary };

    NodeVector v {};
    std::copy_n(state.outputVariables.begin(), v.size(), v.begin());

    int iterations = 0;
    while (iterations < iterationCap)
    {
        ++iterations;
        const double drive = v[gridNode] - v[feedbackNode];
        const LinearisedTube push = linearisePlate(state, *state.tube.pushTable, state.tube.pushOffset, drive, v[plate1Node]);
        const LinearisedTube pull = linearisePlate(state, *state.tube.pullTable, state.tube.pullOffset, drive, v[plate2Node]);

        // Plate rows with V1 and V4 substituted from the side solve.
        const double a00 = ps.plateAdmittance[0][0] + push.plateConductance + push.transconductance * ps.sideCoupling[0][0];
        const double a01 = ps.plateAdmittance[0][1] + push.transconductance * ps.sideCoupling[0][1];
        const double a10 = ps.plateAdmittance[1][0] + pull.transconductance * ps.sideCoupling[0][0];
        const double a11 = ps.plateAdmittance[1][1] + pull.plateConductance + pull.transconductance * ps.sideCoupling[0][1];
        const double r0 = plateRight[0] + push.current - push.transconductance * (grid - sideFeedback);
        const double r1 = plateRight[1] + pull.current - pull.transconductance * (grid - sideFeedback);
        const double inverseDet = 1.0 / (a00 * a11 - a01 * a10);

        NodeVector next;
        next[gridNode] = grid;
        next[plate1Node] = (r0 * a11 - a01 * r1) * inverseDet;
        next[plate2Node] = (a00 * r1 - a10 * r0) * inverseDet;
        next[feedbackNode] = sideFeedback - ps.sideCoupling[0][0] * next[plate1Node] - ps.sideCoupling[0][1] * next[plate2Node];
        next[secondaryNode] = sideSecondary - ps.sideCoupling[1][0] * next[plate1Node] - ps.sideCoupling[1][1] * next[plate2Node];

        bool converged = true;
        // Convergence needs all five unknowns to move by at most tolerance; when the cap is
        // reached first, the last iterate is kept and lastIterationCount equals the cap.
        for (std::size_t i = 0; i < outputSolvedCount; ++i)
            converged = converged && std::fabs(next[i] - v[i]) <= tolerance;
        v = next;
        if (converged)
            break;
    }
    state.lastIterationCount = iterations;

    // Each network stores its full state from its solved shared node: the master network from the
    // grid voltage and xIn, the speaker network from the secondary.
    recoverNetwork(state.outputNetwork, state.outputVariables, state.outputVariables, 0.0, v);
    recoverNetwork(state.masterNetwork, state.masterNodes, state.masterNodes, xIn, { v[gridNode] });
    recoverNetwork(state.speakerNetwork, state.speakerVariables, state.speakerVariables, 0.0, { v[secondaryNode] });
    state.previousInput = xIn;
}

void moveToRestPoint(PowerAmpState& state)
{
    buildPowerAmpNetworks(state, restPointRate, 0.0, true);
    state.masterNodes = {};
    state.outputVariables = {};
    state.speakerVariables = {};
    // The first step charges every capacitor from zero, which leaves its
    // charging current (plates to secondary: about 1.5 nA) in the windings;
    // a second step from that solution has consistent history and leaves the
    // true operating point, so a silent input stays silent.
    for (int step = 0; step < restPointSteps; ++step)
        solveSample(state, 0.0, restPointIterationCap, restPointTolerance);
}
}

void loadAmpRecord(PowerAmpState& state, const AmpCircuitRecord& circuit, const SpeakerRecord& speaker, int tubeCode,
                   double leakageInductance)
{
    PowerAmpCircuit& c = state.circuit;
    std::copy(std::begin(circuit.values), std::end(circuit.values), c.e.begin());
    std::copy(std::begin(speaker.values), std::end(speaker.values), c.speaker.begin());
    c.e[5] = leakageInductance;
    c.masterTaper = circuit.masterTaper;
    c.presenceTaper = circuit.presenceTaper;
    c.depthTaper = circuit.depthTaper;
    c.tubeCode = tubeCode;
}

void configurePowerAmp(PowerAmpState& state, double master, double presence, double depth, double rate, bool reset)
{
    state.pots = derivePots(state.circuit, master, presence, depth);
    // The tube must be loaded and the clamp limits set before moveToRestPoint solves with them;
    // the plate clamps sit at 0 V and twice the supply, e.g. 0 and 800 V for a 400 V supply.
    if (reset)
    {
        resetTubeCharacteristics(state.tube, state.circuit.tubeCode);
        state.lowerClamp = 0.0;
        state.upperClamp = 2.0 * state.tube.supplyVoltage;
    }
    state.stageInputGain = state.circuit.e[32];
    if (reset)
        moveToRestPoint(state);
    // Always rebuilds all networks at the running rate, so after a reset only the rest point's
    // node voltages remain.
    buildPowerAmpNetworks(state, rate, rate, false);
}

double processPowerAmp(PowerAmpState& state, double x, int iterationCap, double tolerance)
{
    solveSample(state, x * state.stageInputGain * state.inputTrim, iterationCap, tolerance);
    return state.outputVariables[secondaryNode] * state.levelGain;
}

bool powerAmpStateIsFinite(const PowerAmpState& state)
{
    return std::isfinite(state.previousInput) && allFinite(state.masterNodes.data(), state.masterNodes.size())
           && allFinite(state.outputVariables.data(), state.outputVariables.size())
           && allFinite(state.speakerVariables.data(), state.speakerVariables.size());
}
