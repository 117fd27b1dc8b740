#pragma once

#include "preamp/TriodeCharacteristic.h"

// Component values of one gain stage (SI units; resistors as conductances).
struct TriodeStageParams
{
    double supplyVoltage;
    double plateConductance;
    double plateCapacitance;
    double cathodeConductance;
    double cathodeCapacitance;
    double gridCathodeCapacitance;
    double gridPlateCapacitance;
    double plateCathodeCapacitance;
};

// One triode with its plate and cathode parts, over the nodes grid, cathode,
// plate (in this order).
struct TriodeStage
{
    const TriodeCharacteristic* characteristic = nullptr;
    double A[3][3] {};              // G + s*C
    double B[3][3] {};              // -s*C
    double supplyCurrent = 0.0;     // -plateConductance * supplyVoltage, at the plate
    double voltage[3] {};
    double previousIterate[3] {};
    double history[3] {};

    // Filled by the forward sweep of each Newton iteration: grid and cathode
    // as affine functions of the plate voltage.
    double gridOffset = 0.0;
    double gridPerPlate = 0.0;
    double cathodeOffset = 0.0;
    double cathodePerPlate = 0.0;
};

enum TriodeNode
{
    gridNode = 0,
    cathodeNode = 1,
    plateNode = 2
};

// Discretises the stage at rate s (backward Euler); s = 0 leaves the
// capacitors open. Voltages and the characteristic are left alone.
void buildTriodeStage(const TriodeStageParams& params, double s, TriodeStage& stage);
