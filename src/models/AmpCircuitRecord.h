#pragma once

#include <cstdint>

// Circuit values of the power amp's output stage and feedback loop, as stored
// in the program's constant data. Values are single precision; the model
// widens them to double when it loads a record.
struct AmpCircuitRecord
{
    std::int32_t masterTaper;
    std::int32_t presenceTaper;
    std::int32_t depthTaper;
    float values[33]; // E0 ... E32
    std::int32_t tubeCode; // replaced by the selected tube when loaded
    std::int32_t unused;
};

// Loudspeaker load: series conductance, then three sections of
// (conductance, capacitance, inductance), for an 8 ohm secondary.
struct SpeakerRecord
{
    float values[10];
};

extern const AmpCircuitRecord powerAmpCircuitRecord;
extern const SpeakerRecord powerAmpSpeakerRecord;

// Transformer leakage inductance (henries) for index 0..4; other indices are
// clamped into that range.
double leakageInductance(int index) noexcept;
