#pragma once

#include "preamp/TriodeCharacteristic.h"

#include <vector>

// Owner of the two double-precision triode characteristics. The program's
// single-precision pairs are widened once here so that the per-sample
// look-ups read doubles. The descriptors point into this object, hence no
// copies.
struct TriodeTables
{
    std::vector<double> gridPairs;
    std::vector<double> cathodePairs;
    WideSegmentTable grid;
    WideSegmentTable cathode;
    TriodeCharacteristic characteristic;

    TriodeTables();

    TriodeTables(const TriodeTables&) = delete;
    TriodeTables& operator=(const TriodeTables&) = delete;
};
