#pragma once

#include "models/SegmentTable.h"

// Output-tube description read per sample by the power amp.
struct TubeCharacteristics
{
    double supplyVoltage = 0.0;
    double pushOffset = 0.0;    // drive offset at which the push table gives the bias current
    double pullOffset = 0.0;    // likewise for the pull table
    double kneeFactor = 0.0;    // plate voltage -> knee table input
    const SegmentTable* pushTable = nullptr;
    const SegmentTable* pullTable = nullptr;
    const SegmentTable* kneeTable = nullptr;
};

// Tube codes as the power amp's settings byte carries them.
constexpr int tubeCodeEl34 = 1;
constexpr int tubeCode6L6 = 4;

struct OutputTubeDefinition
{
    double supplyVoltage;
    double biasTarget;    // idle current per tube, before the knee
    double kneeFactor;
    const SegmentTable* pushTable;
    const SegmentTable* pullTable;
};

// tubeCodeEl34 selects the EL34; every other code the 6L6.
const OutputTubeDefinition& outputTubeDefinition(int tubeCode);

// Fills the record for a tube and solves both offsets so that the push and
// pull tables each give the bias target at zero differential drive.
void resetTubeCharacteristics(TubeCharacteristics& tube, int tubeCode);
