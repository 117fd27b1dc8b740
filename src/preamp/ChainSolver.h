#pragma once

// Building blocks of the per-sample Newton solve. The preamp is a chain of
// elements that share one node with each neighbour, so each linearised system
// is solved by a forward sweep that folds everything upstream into the next
// shared node's row, a scalar solve at the end, and back substitution.

#include "preamp/LinearNetwork.h"
#include "preamp/TriodeStage.h"

#include <cmath>

// What the eliminated upstream part contributes to a shared node's KCL row:
// diagonal * v - current.
struct SweepRow
{
    double diagonal;
    double current;
};

// History currents from the previous sample's voltages.
inline void beginSample(TriodeStage& stage)
{
    const double v0 = stage.voltage[0];
    const double v1 = stage.voltage[1];
    const double v2 = stage.voltage[2];
    for (int i = 0; i < 3; ++i)
        stage.history[i] = stage.B[i][0] * v0 + stage.B[i][1] * v1 + stage.B[i][2] * v2;
}

template <int N>
inline void beginSample(LinearNetwork<N>& network)
{
    double v[N];
    for (int j = 0; j < N; ++j)
        v[j] = network.voltage[j];
    for (int i = 0; i < N - 2; ++i)
    {
        double sum = 0.0;
        for (int j = 0; j < N; ++j)
            sum += network.internalHistoryFromVoltages[i][j] * v[j];
        network.internalHistoryResponse[i] = sum;
    }
    for (int p = 0; p < 2; ++p)
    {
        double sum = 0.0;
        for (int j = 0; j < N; ++j)
            sum += network.portHistoryFromVoltages[p][j] * v[j];
        network.portHistory[p] = sum;
    }
}

// Linearises the tube at the stage's current estimate, adds the upstream row
// to the grid, and eliminates grid and cathode, leaving the plate row.
inline SweepRow sweepStage(TriodeStage& stage, SweepRow upstream)
{
    const TriodeCharacteristic& tube = *stage.characteristic;
    const double (&A)[3][3] = stage.A;
    const double vgk = stage.voltage[gridNode] - stage.voltage[cathodeNode];
    const double drive = vgk + (stage.voltage[plateNode] - stage.voltage[cathodeNode]) * tube.inverseMu;
    const SegmentValue grid = evaluateSegment(*tube.gridCurrentTable, vgk);
    const SegmentValue cathode = evaluateSegment(*tube.cathodeCurrentTable, drive);

    // Each current as intercept + slope * (its drive).
    const double bg = grid.slope;
    const double cg = grid.value - bg * vgk;
    const double bk = cathode.slope;
    const double ck = cathode.value - bk * drive;
    const double bkMu = bk * tube.inverseMu;
    const double bkCathode = bk + bkMu;

    const double m00 = A[0][0] + bg + upstream.diagonal;
    const double m01 = A[0][1] - bg;
    const double m02 = A[0][2];
    const double m10 = A[1][0] - bk;
    const double m11 = A[1][1] + bkCathode;
    const double m12 = A[1][2] - bkMu;
    const double m20 = A[2][0] + bk - bg;
    const double m21 = A[2][1] - bkCathode + bg;
    const double m22 = A[2][2] + bkMu;
    const double r0 = upstream.current - stage.history[0] - cg;
    const double r1 = ck - stage.history[1];
    const double r2 = cg - ck - stage.history[2] - stage.supplyCurrent;

    // Two reciprocals instead of five divisions: the sweep is one long
    // dependency chain, so divisions on it set the cost of an iteration.
    const double inverse00 = 1.0 / m00;
    const double f = m10 * inverse00;
    const double inverse11 = 1.0 / (m11 - f * m01);
    const double m12e = m12 - f * m02;
    const double r1e = r1 - f * r0;
    stage.cathodeOffset = r1e * inverse11;
    stage.cathodePerPlate = -m12e * inverse11;
    stage.gridOffset = (r0 - m01 * stage.cathodeOffset) * inverse00;
    stage.gridPerPlate = -(m02 + m01 * stage.cathodePerPlate) * inverse00;

    return { m22 + m20 * stage.gridPerPlate + m21 * stage.cathodePerPlate,
             r2 - m20 * stage.gridOffset - m21 * stage.cathodeOffset };
}

// Adds the network's port-0 row to the upstream row, eliminates port 0 and
// returns the port-1 row.
template <int N>
inline SweepRow sweepNetwork(LinearNetwork<N>& network, SweepRow upstream)
{
    const double inverse = 1.0 / (upstream.diagonal + network.port[0][0]);
    network.inputOffset = (upstream.current - network.portHistory[0]) * inverse;
    network.inputPerOutput = -network.port[0][1] * inverse;
    return { network.port[1][1] + network.port[1][0] * network.inputPerOutput,
             -network.portHistory[1] - network.port[1][0] * network.inputOffset };
}

// Closes the chain with a network whose far port connects to nothing else;
// returns its port-0 voltage.
template <int N>
inline double closeWithNetwork(LinearNetwork<N>& network, SweepRow upstream)
{
    const SweepRow far = sweepNetwork(network, upstream);
    const double farVoltage = far.current / far.diagonal;
    network.voltage[N - 1] = farVoltage;
    network.voltage[0] = network.inputOffset + network.inputPerOutput * farVoltage;
    return network.voltage[0];
}

// Back substitution: given the port-1 voltage, sets both ports and returns port 0.
template <int N>
inline double substituteNetwork(LinearNetwork<N>& network, double outputVoltage)
{
    network.voltage[N - 1] = outputVoltage;
    network.voltage[0] = network.inputOffset + network.inputPerOutput * outputVoltage;
    return network.voltage[0];
}

// Back substitution: given the plate voltage, sets all three and returns the grid.
inline double substituteStage(TriodeStage& stage, double plateVoltage)
{
    stage.voltage[plateNode] = plateVoltage;
    stage.voltage[cathodeNode] = stage.cathodeOffset + stage.cathodePerPlate * plateVoltage;
    stage.voltage[gridNode] = stage.gridOffset + stage.gridPerPlate * plateVoltage;
    return stage.voltage[gridNode];
}

// Convergence of one stage: every node moved by at most the tolerance (a NaN
// never passes). The new estimate becomes the previous one either way.
inline bool settleStage(TriodeStage& stage, double tolerance)
{
    bool settled = true;
    for (int i = 0; i < 3; ++i)
    {
        settled = settled && std::fabs(stage.voltage[i] - stage.previousIterate[i]) <= tolerance;
        stage.previousIterate[i] = stage.voltage[i];
    }
    return settled;
}

// Internal node voltages from the solved ports; they are the next sample's history.
template <int N>
inline void finishSample(LinearNetwork<N>& network)
{
    const double v0 = network.voltage[0];
    const double v1 = network.voltage[N - 1];
    for (int i = 0; i < N - 2; ++i)
        network.voltage[1 + i] = network.internalFromPorts[i][0] * v0 + network.internalFromPorts[i][1] * v1
                                 + network.internalHistoryResponse[i];
}
