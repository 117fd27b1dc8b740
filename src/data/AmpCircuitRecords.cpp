#include "models/AmpCircuitRecord.h"

#include <algorithm>

const AmpCircuitRecord powerAmpCircuitRecord = {
    2, // Master: audio curve 1
    9, // Presence: mirrored audio curve 1
    2, // Depth: audio curve 1
    {
        4400.0f, // E0 primary impedance, plate to plate
        8.0f, // E1 secondary impedance
        43.76f, // E2 primary inductance
        5e-11f, // E3 plate to ground
        2e-5f, // E4 plate to supply (50 kOhm)
        0.155f, // E5 leakage inductance, replaced when loaded
        0.0f, // E6 primary winding resistance
        0.0f, // E7 secondary winding resistance
        2.5e-10f, // E8
        2.5e-10f, // E9 plate 1 to secondary
        2.5e-10f, // E10 plate 2 to secondary
        1.0f, // E11 tube current scale
        1e-6f, // E12 Depth conductance, divided by the Depth position
        6.8e-9f, // E13 Depth capacitor
        1.0f / 4700.0f, // E14 feedback node to ground
        0.0f, // E15 feedback node capacitance
        1e-4f, // E16 Presence leg, divided by (1 - presence)
        0.0f, // E17 feedback node to Presence node, divided by presence
        1.36e-7f, // E18 feedback node to Presence node capacitor
        0.0f, // E19 capacitor between the feedback nodes 7 and 8
        5e-5f, // E20 feedback resistor 5-6
        0.0f, // E21 capacitor 5-6
        5.263e-5f, // E22 feedback resistor 6-7
        0.0f, // E23 capacitor 6-7
        0.0f, // E24 conductance 1-7
        2.2e-4f, // E25 capacitor 1-7
        0.0f, // E26 conductance 1-8
        0.0f, // E27 Presence node to ground
        0.0f, // E28 conductance 4-5
        0.0f, // E29 conductance 5-6, divided by presence
        0.0f, // E30 node 5 to ground, divided by (1 - presence)
        0.0f, // E31 Presence node to ground, divided by (1 - depth)
        15.0f, // E32 stage input gain
    },
    4,
    0,
};

const SpeakerRecord powerAmpSpeakerRecord = { {
    1.0f / 7.0f, // series conductance
    1.0f / 35.0f, 0.0f, 0.00077f, // section 1
    1.0f / 35.0f, 2.2e-4f, 0.0094f, // section 2: resonance near 110.7 Hz
    1e10f, 0.0f, 0.001f, // section 3: a short
} };

namespace
{
constexpr double leakageInductances[5] = { 0.0155, 0.055, 0.1, 0.1, 0.155 };
}

double leakageInductance(int index) noexcept
{
    return leakageInductances[std::clamp(index, 0, 4)];
}
