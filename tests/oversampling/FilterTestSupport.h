#pragma once

#include "oversampling/PolyphaseFilter.h"

#include <random>
#include <vector>

// The prototype taps in order, put back together from the branches
// (branch k, tap j is tap j * branchCount + k).
inline std::vector<double> reassemblePrototype(const PolyphaseFilter& filter)
{
    const std::size_t branchCount = filter.branches.size();
    const std::size_t tapsPerBranch = filter.branches[0].taps.size();
    std::vector<double> h(branchCount * tapsPerBranch);
    for (std::size_t k = 0; k < branchCount; ++k)
        for (std::size_t j = 0; j < tapsPerBranch; ++j)
            h[j * branchCount + k] = filter.branches[k].taps[j];
    return h;
}

// Reproducible white noise in -1 ... 1.
inline std::vector<double> randomSignal(std::size_t n, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> x(n);
    for (double& v : x)
        v = uniform(generator);
    return x;
}
