#pragma once

#include "preamp/LinearNetwork.h"
#include "preamp/TriodeStage.h"

// Parts shared by both channel families.

// V1 and V2: 314 V through 100 k, 1.5 k cathode with 22 uF bypass.
constexpr TriodeStageParams inputStageParams { 314.0, 1.0 / 100e3, 0.0, 1.0 / 1.5e3, 22e-6, 2.3e-12, 2.4e-12, 0.9e-12 };
// V3: 324 V through 330 k with 1 nF plate to ground, 3.3 k cathode.
constexpr TriodeStageParams thirdStageParams { 324.0, 1.0 / 330e3, 1e-9, 1.0 / 3.3e3, 22e-6, 2.3e-12, 2.4e-12, 0.9e-12 };
// V4: 324 V through 100 k, drives the tone stack.
constexpr TriodeStageParams toneDriverStageParams { 324.0, 1.0 / 100e3, 0.0, 1.0 / 1.5e3, 22e-6, 2.3e-12, 2.4e-12, 0.9e-12 };

// Taper curves of the pots of each family.
constexpr int classicTaperCurve = 2;
constexpr int modernTaperCurve = 3;
double taperValue(int curve, double position);

// N3: V3 plate -> 47 nF -> 470 k to ground, 330 k -> V4 grid with 1 M to ground.
NetworkStamp<3> stampCouplingN3();

// Node-0 diagonals of N4: its 100 k plus a 520 k shunt (CL, SL), plus a
// shunt of about 485.3 k (CR, HL), or alone (Modern).
constexpr double outputLoadWith520kShunt = 1.1923076923076925e-5;
constexpr double outputLoadWith485kShunt = 1.206067544361763e-5;
constexpr double outputLoadWithoutShunt = 1e-5;

// N4, the output load on the tone-stack output (node 0): 100 k to the far
// node 2, 1 nF from node 2 to the presence pot (node 1, presenceTaper * 1 M to
// ground). nodeZeroConductance is node 0's whole diagonal (100 k plus shunt).
NetworkStamp<3> stampOutputLoad(double nodeZeroConductance, double farToGroundOhms, double presenceTaper);
