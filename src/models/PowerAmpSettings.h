#pragma once

#include <cstdint>

// The processor's power-amp control record: eleven bytes. The tube code and
// the leakage index are adjacent bytes, so together they also read as one
// little-endian 16-bit tube code whose high byte (the leakage index) is 0.
struct PowerAmpSettings
{
    std::uint8_t circuitRecordIndex = 1;
    std::uint8_t speakerRecordIndex = 1;
    std::uint8_t master = 50;
    std::uint8_t presence = 50;
    std::uint8_t depth = 50;
    std::uint8_t inputTrimPosition = 100;
    std::uint8_t inputTrimTaper = 0;
    std::uint8_t level = 100;
    std::uint8_t levelTaper = 1;
    std::uint8_t tubeCode = 4;
    std::uint8_t leakageIndex = 0;
};

static_assert(sizeof(PowerAmpSettings) == 11, "the control record is eleven bytes");
