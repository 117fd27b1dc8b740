/*
 * Stamps three companion-model networks, the output stage with its transformer and feedback loop,
 * the master volume coupling and the speaker, and reduces each. The output network, with the
 * master and speaker admittances added at their shared nodes, is then collapsed to a 2x2 system in
 * the plate voltages that solveSample iterates on. Capacitors and inductors enter through
 * rate-dependent companions, so every rate or pot change needs a rebuild.
 */
#include "models/PowerAmpNetworks.h"

#include <cmath>

namespace
{
// Unknowns of the output network: node voltages, then the inductor branch currents; the first five
// keep the positions PowerAmp.cpp uses for its solved vector.
enum OutputVariable
{
    gridDrive,
    feedbackNode,
    plate1,
    plate2,
    secondary,
    depthNode,
    feedbackMiddle,
    feedbackReturn,
    presenceNode,
    primary1Current,
    primary2Current,
    secondaryCurrent
};

enum MasterNode
{
    masterGrid, // shared with the output stage's grid drive node
    masterSource,
    masterWiperIn,
    masterWiper
};

enum SpeakerVariable
{
    speakerInput, // shared with the secondary
    speakerNode1,
    section1Current,
    speakerNode3,
    section2Current,
    speakerNode5,
    section3Current
};

constexpr double sourceConductance = 1.0 / 33000.0;
constexpr double couplingCapacitance = 2.2e-5;
constexpr double masterResistance = 220000.0;

CircuitNetwork<outputVariableCount> stampOutputNetwork(const PowerAmpState& state, double rate)
{
    const auto& e = state.circuit.e;
    const PowerAmpPots& pots = state.pots;
    const double supply = state.tube.supplyVoltage;
    const OutputTransformer t = deriveOutputTransformer(state.circuit);

    CircuitNetwork<outputVariableCount> n;
    // Plate loads to the supply become a conductance plus a fixed current.
    n.c[plate1] = e[4] * supply;
    n.c[plate2] = e[4] * supply;
    stampConductance(n, plate1, groundNode, e[4]);
    stampConductance(n, plate2, groundNode, e[4]);
    stampCapacitor(n, plate1, groundNode, rate, e[3]);
    stampCapacitor(n, plate2, groundNode, rate, e[3]);
    stampCapacitor(n, plate1, secondary, rate, e[9]);
    stampCapacitor(n, plate2, secondary, rate, e[10]);

    // Primary halves run from the plates to the supply, a fixed voltage that
    // moves to the right-hand side of their branch rows.
    stampInductor(n, plate1, groundNode, primary1Current, rate, t.halfResistance, t.halfInductance);
    stampInductor(n, plate2, groundNode, primary2Current, rate, t.halfResistance, t.halfInductance);
    stampInductor(n, secondary, groundNode, secondaryCurrent, rate, e[7], t.secondaryInductance);
    n.c[primary1Current] = supply;
    n.c[primary2Current] = supply;

    // Mutual terms: the halves are wound so that the plate-to-plate inductance
    // is Lp; each half couples to the secondary with q, in opposite senses.
    const double h = rate * t.halfInductance;
    const double q = rate * t.mutualInductance;
    // Every mutual term is stamped in both rows, keeping the inductance block symmetric; with
    // mutual h equal to each half's own inductance, plate to plate gives Lp/4 + Lp/4 + 2 * Lp/4 =
    // Lp.
    n.d[primary1Current][primary2Current] += h;
    n.d[primary1Current][secondaryCurrent] += q;
    n.d[primary2Current][primary1Current] += h;
    n.d[primary2Current][secondaryCurrent] -= q;
    n.d[secondaryCurrent][primary1Current] += q;
    n.d[secondaryCurrent][primary2Current] -= q;

    // Negative feedback from the secondary, with Depth and Presence.
    stampConductance(n, secondary, depthNode, pots.depthConductance);
    stampCapacitor(n, secondary, depthNode, rate, e[13]);
    stampConductance(n, depthNode, feedbackMiddle, pots.feedbackConductance);
    stampCapacitor(n, depthNode, feedbackMiddle, rate, e[21]);
    stampConductance(n, depthNode, groundNode, pots.feedbackShunt);
    stampConductance(n, feedbackMiddle, feedbackReturn, e[22]);
    stampCapacitor(n, feedbackMiddle, feedbackReturn, rate, e[23]);
    stampConductance(n, feedbackReturn, feedbackNode, e[24]);
    stampCapacitor(n, feedbackReturn, feedbackNode, rate, e[25]);
    stampConductance(n, feedbackNode, groundNode, e[14]);
    stampCapacitor(n, feedbackNode, groundNode, rate, e[15]);
    stampConductance(n, feedbackNode, presenceNode, pots.presenceCoupling);
    stampCapacitor(n, feedbackNode, presenceNode, rate, e[18]);
    stampConductance(n, presenceNode, groundNode, pots.presenceShunt);
    stampCapacitor(n, feedbackReturn, presenceNode, rate, e[19]);
    return n;
}

CircuitNetwork<masterNodeCount> stampMasterNetwork(double master, double rate)
{
    CircuitNetwork<masterNodeCount> n;
    stampConductance(n, masterSource, groundNode, sourceConductance);
    n.s[masterSource] = sourceConductance;
    stampCapacitor(n, masterSource, masterWiperIn, rate, couplingCapacitance);
    // The 220 kOhm master splits at the tapered position m: (1 - m)R above the wiper and mR below
    // it, so m = 0.25 gives 165 kOhm and 55 kOhm.
    stampConductance(n, masterWiperIn, masterWiper, 1.0 / ((1.0 - master) * masterResistance));
    stampConductance(n, masterWiper, groundNode, 1.0 / (master * masterResistance));
    stampCapacitor(n, masterWiper, masterGrid, rate, couplingCapacitance);
    return n;
}

CircuitNetwork<speakerVariableCount> stampSpeakerNetwork(const PowerAmpCircuit& circuit, double rate)
{
    const auto& v = circuit.speaker;
    // Speaker values are scaled by e[1]/8: conductances and capacitances divided, inductances
    // multiplied, so every impedance grows by that factor, e.g. doubles for e[1] = 16.
    const double scale = circuit.e[1] / 8.0;

    CircuitNetwork<speakerVariableCount> n;
    stampConductance(n, speakerInput, speakerNode1, v[0] / scale);
    struct Section
    {
        int top, bottom, current;
    };
    const Section sections[3] = { { speakerNode1, speakerNode3, section1Current },
                                  { speakerNode3, speakerNode5, section2Current },
                                  { speakerNode5, groundNode, section3Current } };
    for (int s = 0; s < 3; ++s)
    {
        const Section& section = sections[s];
        // Each section reads conductance, capacitance and inductance from v[1 + 3s]; the third
        // section uses v[7] to v[9], after the series conductance v[0].
        const double* values = &v[static_cast<std::size_t>(1 + 3 * s)];
        stampConductance(n, section.top, section.bottom, values[0] / scale);
        stampCapacitor(n, section.top, section.bottom, rate, values[1] / scale);
        stampInductor(n, section.top, section.bottom, section.current, rate, 0.0, values[2] * scale);
    }
    return n;
}

// Schur reduction onto the plates: the side block (feedback node, secondary) is inverted in closed
// form, giving side voltages sideInverse * b_side - sideCoupling * plates and the plate block Ypp
// - Yps * sideInverse * Ysp.
PlateSystem reduceToPlates(const std::array<std::array<double, outputSolvedCount>, outputSolvedCount>& y)
{
    const int side[2] = { feedbackNode, secondary };
    const int plates[2] = { plate1, plate2 };

    PlateSystem system;
    // Only the grid diagonal is read, so the grid row is taken as coupled to none of the other
    // four unknowns.
    system.gridImpedance = 1.0 / y[gridDrive][gridDrive];

    const double det = y[feedbackNode][feedbackNode] * y[secondary][secondary] - y[feedbackNode][secondary] * y[secondary][feedbackNode];
    system.sideInverse = { { { y[secondary][secondary] / det, -y[feedbackNode][secondary] / det },
                             { -y[secondary][feedbackNode] / det, y[feedbackNode][feedbackNode] / det } } };
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
        {
            system.sideCoupling[i][j] = system.sideInverse[i][0] * y[side[0]][plates[j]] + system.sideInverse[i][1] * y[side[1]][plates[j]];
            system.plateToSide[i][j] = y[plates[i]][side[j]];
        }
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            system.plateAdmittance[i][j] = y[plates[i]][plates[j]] - system.plateToSide[i][0] * system.sideCoupling[0][j]
                                           - system.plateToSide[i][1] * system.sideCoupling[1][j];
    return system;
}
}

// Example: e[0]/e[1] = 1600 gives turns ratio 40; Lp = 20 H gives halves of 5 H and a secondary of
// 20/1600 = 0.0125 H; e[5] = 0 gives coupling 1, and e[5] = Lp/3 gives sqrt(0.75), about 0.866.
OutputTransformer deriveOutputTransformer(const PowerAmpCircuit& circuit)
{
    const auto& e = circuit.e;
    const double primaryInductance = e[2];
    OutputTransformer t {};
    t.turnsRatio = std::sqrt(e[0] / e[1]);
    t.halfResistance = (e[0] + e[6]) / 2.0;
    t.halfInductance = primaryInductance / 4.0;
    t.secondaryInductance = primaryInductance / (t.turnsRatio * t.turnsRatio);
    t.coupling = std::sqrt(primaryInductance / (primaryInductance + e[5]));
    t.mutualInductance = t.coupling * std::sqrt(t.secondaryInductance * t.halfInductance);
    return t;
}

void buildPowerAmpNetworks(PowerAmpState& state, double outputRate, double couplingRate, bool restPoint)
{
    // The output network uses outputRate and never the rest-point flag; the master and speaker
    // networks use couplingRate and restPoint.
    reduceNetwork(stampOutputNetwork(state, outputRate), false, state.outputNetwork);
    reduceNetwork(stampMasterNetwork(state.pots.master, couplingRate), restPoint, state.masterNetwork);
    reduceNetwork(stampSpeakerNetwork(state.circuit, couplingRate), restPoint, state.speakerNetwork);

    // The copy adds each coupling network's admittance at its shared node, index 0, to the grid
    // and secondary diagonals before the plate reduction; the stored output network stays
    // unchanged.
    auto y = state.outputNetwork.y;
    y[gridDrive][gridDrive] += state.masterNetwork.y[0][0];
    y[secondary][secondary] += state.speakerNetwork.y[0][0];
    state.plateSystem = reduceToPlates(y);
}
