/*
 * Pot tapers and the coupling and output-load networks shared by both channel families.
 */
#include "preamp/PreampParts.h"

#include "models/SegmentTable.h"

double taperValue(int curve, double position)
{
    return evaluateSegment(taperCurve(curve), position).value;
}

NetworkStamp<3> stampCouplingN3()
{
    NetworkStamp<3> stamp;
    stamp.capacitor(0, 1, 47e-9);
    stamp.resistorToGround(1, 470e3);
    stamp.resistor(1, 2, 330e3);
    stamp.resistorToGround(2, 1e6);
    return stamp;
}

NetworkStamp<3> stampOutputLoad(double nodeZeroConductance, double farToGroundOhms, double presenceTaper)
{
    constexpr double seriesConductance = 1.0 / 100e3;
    NetworkStamp<3> stamp;
    // Node 0's diagonal is set whole, not stamped, so the shunt needs no resistor of its own; only
    // the 100 k series part appears off the diagonal.
    stamp.G[0][0] = nodeZeroConductance;
    stamp.G[0][2] = -seriesConductance;
    stamp.G[2][0] = -seriesConductance;
    stamp.G[2][2] = seriesConductance;
    stamp.resistorToGround(2, farToGroundOhms);
    stamp.capacitor(1, 2, 1e-9);
    stamp.resistorToGround(1, presenceTaper * 1e6);
    return stamp;
}
