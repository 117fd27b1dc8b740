/*
 * Builds the backward-Euler matrices of one triode stage over grid, cathode and plate from its
 * component values.
 */
#include "preamp/TriodeStage.h"

namespace
{
// Keeps grid and plate from floating when the tube is cut off.
constexpr double leakageConductance = 1e-9;

// Adds a two-terminal element as +value on both diagonals and -value between them, so the
// element's rows sum to zero.
void stampBetween(double (&m)[3][3], int i, int j, double value)
{
    m[i][i] += value;
    m[j][j] += value;
    m[i][j] -= value;
    m[j][i] -= value;
}
} // namespace

void buildTriodeStage(const TriodeStageParams& params, double s, TriodeStage& stage)
{
    double G[3][3] {};
    stampBetween(G, gridNode, cathodeNode, leakageConductance);
    stampBetween(G, cathodeNode, plateNode, leakageConductance);
    // Cathode and plate conductances go to ground, so only their diagonals grow.
    G[cathodeNode][cathodeNode] += params.cathodeConductance;
    G[plateNode][plateNode] += params.plateConductance;

    double C[3][3] {};
    stampBetween(C, gridNode, cathodeNode, params.gridCathodeCapacitance);
    stampBetween(C, gridNode, plateNode, params.gridPlateCapacitance);
    stampBetween(C, cathodeNode, plateNode, params.plateCathodeCapacitance);
    C[cathodeNode][cathodeNode] += params.cathodeCapacitance;
    C[plateNode][plateNode] += params.plateCapacitance;

    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            stage.A[i][j] = G[i][j] + s * C[i][j];
            stage.B[i][j] = -s * C[i][j];
        }
    // The plate resistor to the supply becomes an equivalent current source; for example, 1e-5 S
    // to 300 V gives -3e-3 A.
    stage.supplyCurrent = -params.plateConductance * params.supplyVoltage;
}
