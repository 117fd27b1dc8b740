#pragma once

#include "models/SegmentTable.h"

// The preamp triode: grid current as a function of Vgk, and the total
// (cathode) current as a function of the combined drive Vgk + Vpk * inverseMu.
// The plate current is the difference, so grid current returns through the
// cathode.
struct TriodeCharacteristic
{
    const WideSegmentTable* gridCurrentTable = nullptr;
    const WideSegmentTable* cathodeCurrentTable = nullptr;
    double inverseMu = 0.011507479473948479;
};
