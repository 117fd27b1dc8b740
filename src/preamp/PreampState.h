#pragma once

#include "preamp/LinearNetwork.h"
#include "preamp/TriodeStage.h"

#include <cstdint>

struct PreampState;

using PreampSampleFunction = double (*)(double x, PreampState* state, int iterationCap, double tolerance);
using PreampCircuitUpdate = void (*)(int voicing, double gain, double bass, double middle, double treble,
                                     const double* extra, const std::uint8_t* switches, double sampleRate,
                                     PreampState* state, bool reset);

// The tube positions of the two channel families.
enum PreampStageIndex
{
    stageV1 = 0,
    stageV2 = 1,
    stageV3 = 2,
    stageV4 = 3
};

// One processed audio channel of the preamp. Holds the element slots of both
// channel families; a circuit update fills the ones its channel uses and
// installs the matching per-sample function. Usable only after the first
// full circuit update.
struct PreampState
{
    // The processor's shared triode; the circuit updates hand it to the stages.
    const TriodeCharacteristic* characteristic = nullptr;

    // The input drives the first grid through 1 ohm, with 1 Mohm grid leak.
    static constexpr double inputConductance = 1.000001;
    double inputSample = 0.0;

    TriodeStage stages[4];

    LinearNetwork<5> n1;         // V1 plate -> gain pot -> V4 grid (CL) or N2 (CR)
    LinearNetwork<3> n2;         // CR: into V3
    LinearNetwork<3> n3;         // V3 plate -> V4 grid (CR, HL)
    LinearNetwork<3> n4;         // output load with the presence control, on the tone-stack output
    LinearNetwork<4> n5;         // V1 plate -> gain pot -> V2 grid (SL, HL)
    LinearNetwork<5> n6;         // HL: V2 plate -> V3 grid
    LinearNetwork<4> n7;         // SL: V2 plate -> V4 grid
    LinearNetwork<7> toneStack;  // V4 plate -> output node 6

    // Bit 0: the output load N4 takes part in the solve (every channel).
    // Bit 1: the family's alternative path (CR: N2, V3, N3; SL: N7 instead of N6, V3, N3).
    std::int32_t topology = 0;
    double circuitGain = 1.0;

    PreampSampleFunction sampleFunction = nullptr;
    PreampCircuitUpdate circuitUpdate = nullptr;

    // Newton iterations used by the last solved sample.
    int lastIterationCount = 0;
};

constexpr std::int32_t topologyLoadedOutput = 1;
constexpr std::int32_t topologyAlternativePath = 2;

// Points every stage at the state's triode characteristic.
void shareCharacteristicWithStages(PreampState& state);

// Zeroes every node voltage, history and the stored input.
void clearSignalState(PreampState& state);

// False once any node voltage, Newton iterate or the stored input has become
// NaN or infinite; such a state only recovers through a reset.
bool preampStateIsFinite(const PreampState& state);

// Finds the operating point of a circuit built at s = 0 (capacitors open):
// from all voltages 0, the installed per-sample solve with input 0, a cap of
// 100 iterations and a tolerance of 1e-4.
void settleAtRest(PreampState& state);
