#pragma once

#include <cmath>
#include <functional>
#include <initializer_list>

// Numerical building blocks shared by the device equations.

// ln(1 + e^z) without overflow for large z or loss of precision for small.
inline double softplus(double z)
{
    return z > 0.0 ? z + std::log1p(std::exp(-z)) : std::log1p(std::exp(z));
}

// Smooth minimum of several quantities given by their logarithms: the
// log of (sum q^-p)^(-1/p). The larger the sharpness p, the closer it hugs
// the smallest; every term stays a smooth, monotonic limit of the result.
inline double smoothMinimumOfLogs(std::initializer_list<double> logValues, double sharpness)
{
    double smallest = *logValues.begin();
    for (double value : logValues)
        smallest = std::fmin(smallest, value);
    double sum = 0.0;
    for (double value : logValues)
        sum += std::exp(-sharpness * (value - smallest));
    return smallest - std::log(sum) / sharpness;
}

// Root of an increasing function on [low, high] by bisection down to adjacent
// doubles; slow but exact and free of starting-point trouble, which is what
// a one-off table generator wants.
inline double solveIncreasing(const std::function<double(double)>& f, double low, double high)
{
    for (;;)
    {
        const double middle = 0.5 * (low + high);
        if (middle <= low || middle >= high)
            return std::fabs(f(low)) <= std::fabs(f(high)) ? low : high;
        if (f(middle) < 0.0)
            low = middle;
        else
            high = middle;
    }
}
