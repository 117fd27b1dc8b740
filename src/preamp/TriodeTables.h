#pragma once

#include "preamp/TriodeCharacteristic.h"

#include <vector>

// Owner of the two double-precision triode characteristics. The stored
// single-precision pairs are widened once here so that the per-sample look-ups
// read doubles. The descriptors point into this object, hence no copies.
struct TriodeTables
{
    static constexpr int segmentCount = 2000;

    std::vector<double> gridPairs;
    std::vector<double> cathodePairs;
    WideSegmentTable grid;
    WideSegmentTable cathode;
    TriodeCharacteristic characteristic;

    // The program's own triode data.
    TriodeTables();
    // Any pair of 2000-segment characteristics on the same two domains.
    TriodeTables(const float* gridCurrentPairs, const float* cathodeCurrentPairs);

    TriodeTables(const TriodeTables&) = delete;
    TriodeTables& operator=(const TriodeTables&) = delete;
};
