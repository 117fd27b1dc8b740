#pragma once

#include "models/PowerAmpReduction.h"
#include "models/TubeCharacteristics.h"

#include <array>
#include <cstddef>

// Variables of the output stage: 0 grid drive, 1 feedback node, 2 and 3 the
// plates, 4 the secondary, 5-8 feedback and Presence nodes, 9 and 10 the
// currents of the primary halves, 11 the secondary current. The first five
// are the ones the Newton iteration solves.
constexpr std::size_t outputVariableCount = 12;
constexpr std::size_t outputSolvedCount = 5;
// Input coupling network: M3 (the grid drive node) first, then M0, M1, M2.
constexpr std::size_t masterNodeCount = 4;
// Loudspeaker: S0 (the secondary node), S1, i1, S3, i2, S5, i3.
constexpr std::size_t speakerVariableCount = 7;

// Circuit values of the loaded records, widened to double.
struct PowerAmpCircuit
{
    std::array<double, 33> e {}; // E0 ... E32
    std::array<double, 10> speaker {};
    int masterTaper = 0;
    int presenceTaper = 0;
    int depthTaper = 0;
    int tubeCode = 0;
};

// Tapered pot fractions and the feedback-loop conductances that depend on them.
struct PowerAmpPots
{
    double master = 0.0;
    double presence = 0.0;
    double depth = 0.0;
    double depthConductance = 0.0; // E12 / d + E28, nodes 4-5
    double feedbackConductance = 0.0; // E20 + E29 / p, nodes 5-6
    double feedbackShunt = 0.0; // E30 / (1 - p), node 5 to ground
    double presenceCoupling = 0.0; // E17 / p + E26, nodes 1-8
    double presenceShunt = 0.0; // E16 / (1 - p) + E27 + E31 / (1 - d), node 8 to ground
};

// The linear part of the Newton system over V0 ... V4 (the reduced output
// stage with the input and loudspeaker networks merged at nodes 0 and 4),
// reduced once more to the two plates, the only rows the tubes and clamps
// touch. The grid drive node is tied to the rest only through the tube grids,
// which draw no current, so V0 follows from its own row; the feedback node
// and the secondary (the side nodes 1 and 4) are linear and are eliminated
// through a 2x2 side solve. Each iteration then solves a 2x2 plate system.
struct PlateSystem
{
    using Matrix = std::array<std::array<double, 2>, 2>;

    double gridImpedance = 0.0; // 1 / Y00
    Matrix sideInverse {}; // inverse of Y over the side nodes
    Matrix sideCoupling {}; // sideInverse times Y from the side nodes to the plates
    Matrix plateToSide {}; // Y from the plates to the side nodes
    Matrix plateAdmittance {}; // Schur complement of Y onto the plates
};

struct PowerAmpState
{
    PowerAmpCircuit circuit;
    PowerAmpPots pots;
    TubeCharacteristics tube {};
    double lowerClamp = 0.0;
    double upperClamp = 0.0;

    ReducedNetwork<masterNodeCount, 1> masterNetwork;
    ReducedNetwork<outputVariableCount, outputSolvedCount> outputNetwork;
    ReducedNetwork<speakerVariableCount, 1> speakerNetwork;
    PlateSystem plateSystem;

    std::array<double, masterNodeCount> masterNodes {};
    std::array<double, outputVariableCount> outputVariables {};
    std::array<double, speakerVariableCount> speakerVariables {};
    double previousInput = 0.0;

    double stageInputGain = 0.0;
    double inputTrim = 1.0;
    double levelGain = 0.0;

    int lastIterationCount = 0;
};
