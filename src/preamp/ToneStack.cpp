/*
 * Stamps the passive tone stack into a seven-node network and supplies the component sets the
 * channels choose between.
 */
#include "preamp/ToneStack.h"

// A pot section's conductance is the whole pot's divided by its share of the travel. At treble
// 0.25, the upper treble part gets 4/3 of the whole conductance and the lower part gets 4 times
// it.
NetworkStamp<7> stampToneStack(const ToneStackComponents& parts, double bass, double middle, double treble)
{
    NetworkStamp<7> stamp;
    stamp.conductance(toneInput, slopeJunction, parts.slopeConductance);
    stamp.capacitor(toneInput, trebleTop, parts.c1);
    stamp.conductance(trebleTop, toneOutput, parts.trebleConductance / (1.0 - treble));
    stamp.conductance(toneOutput, bassTop, parts.trebleConductance / treble);
    stamp.capacitor(slopeJunction, bassTop, parts.c2);
    stamp.capacitor(slopeJunction, middleWiper, parts.c3);
    stamp.conductance(bassTop, bassWiper, parts.bassConductance / bass);
    stamp.conductance(bassWiper, middleWiper, parts.middleConductance / (1.0 - middle));
    stamp.conductanceToGround(middleWiper, parts.middleConductance / middle);
    stamp.conductanceToGround(toneOutput, parts.loadConductance);
    return stamp;
}

namespace
{
ToneStackComponents toneStackWith(double c1, double c3)
{
    // Every set shares 100 k slope, 250 k treble, 1 M bass and 20 k middle resistances, plus 22 nF
    // for c2. Load conductance is 0, so the output node gets no load.
    return { 1e-5, 4e-6, 1e-6, 5e-5, 0.0, c1, 22e-9, c3 };
}
} // namespace

ToneStackComponents classicToneStack()
{
    return toneStackWith(330e-12, 15e-9);
}

ToneStackComponents modernToneStack(bool contour)
{
    return contour ? toneStackWith(440e-12, 10e-9) : toneStackWith(220e-12, 20e-9);
}
