#include "models/DriveBuffer.h"

namespace
{
constexpr double baseBias = 6.4;
// Keeps k defined when both the capacitor companion and the load vanish.
constexpr double restGuard = 1e-12;
}

void configureBuffer(BufferStage& stage, double capacitance, double conductance, double rate)
{
    stage.bias = baseBias;
    stage.restLevel = emitterFollower(baseBias).value;
    const double companion = rate * capacitance;
    const double denominator = companion + conductance + (rate == 0.0 ? restGuard : 0.0);
    stage.k = companion / denominator;
}
