#pragma once

#include "preamp/LinearNetwork.h"

// Passive three-knob tone stack between the last stage's plate (node 0) and
// the output (node 6).
struct ToneStackComponents
{
    double slopeConductance;   // R1
    double trebleConductance;  // whole treble pot
    double bassConductance;    // whole bass pot
    double middleConductance;  // whole middle pot
    double loadConductance;    // output node to ground
    double c1;                 // treble capacitor
    double c2;                 // bass capacitor
    double c3;                 // middle capacitor
};

enum ToneStackNode
{
    toneInput = 0,
    trebleTop = 1,
    slopeJunction = 2,
    bassTop = 3,
    bassWiper = 4,
    middleWiper = 5,
    toneOutput = 6
};

// bass is the bass pot's taper value, middle and treble the linear positions,
// all strictly inside (0, 1). A pot part is the whole pot's conductance
// divided by its fraction of the travel.
NetworkStamp<7> stampToneStack(const ToneStackComponents& parts, double bass, double middle, double treble);

// The stacks of the two families: capacitors C1 (330/220/440 pF) and C3
// (15/20/10 nF) differ with Modern and Contour.
ToneStackComponents classicToneStack();
ToneStackComponents modernToneStack(bool contour);
