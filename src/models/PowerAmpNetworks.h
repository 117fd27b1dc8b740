#pragma once

#include "models/PowerAmpState.h"

// Transformer values derived from the loaded circuit record.
struct OutputTransformer
{
    double turnsRatio; // n = sqrt(Zp / Zs)
    double halfResistance; // series resistance of each primary half
    double halfInductance; // h = Lp / 4, inductance of each primary half
    double secondaryInductance; // Ls = Lp / n^2
    double coupling; // k = sqrt(Lp / (Lp + Lleak))
    double mutualInductance; // q = k sqrt(Ls h), each primary half to the secondary
};

OutputTransformer deriveOutputTransformer(const PowerAmpCircuit& circuit);

// Stamps the output stage at outputRate and the input coupling and
// loudspeaker networks at couplingRate, reduces each to the nodes it shares
// with the output stage and merges them into the Newton Jacobian. A rest
// point is found with the output stage at a very low rate and the other two
// at rate 0, where exactly-zero diagonal entries are filled with 1e-12.
void buildPowerAmpNetworks(PowerAmpState& state, double outputRate, double couplingRate, bool restPoint);
