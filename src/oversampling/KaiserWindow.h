#pragma once

#include "oversampling/AlignedVector.h"

#include <cstddef>
#include <cstdint>

// Modified Bessel function of the first kind, order 0, as a rational
// approximation accurate to about 5e-15 relative for 0 <= x <= 15.
double besselI0(double x);

// Kaiser's estimates: the FIR length N and window parameter beta that reach
// attenuationDb of stop-band rejection over a transition of the given width
// in radians per sample.
struct KaiserParameters
{
    std::uint64_t length = 0;
    double beta = 0.0;
};

KaiserParameters kaiserParameters(double attenuationDb, double transitionRadians);

enum class WindowType : int
{
    None = 0,
    Kaiser = 1
};

struct WindowFunction
{
    WindowType type = WindowType::None;
    AlignedVector values;

    // Symmetric Kaiser window of `length` points.
    void makeKaiser(std::size_t length, double beta);
};
