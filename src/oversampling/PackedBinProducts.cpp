/*
 * Bin-by-bin products of two packed real spectra, either written out or added to an accumulator
 * that the caller has already initialised.
 */
#include "oversampling/PackedBinProducts.h"

void multiplySpectra(const double* x, const double* y, double* out, std::size_t half)
{
    // Slots 0 and 1 hold the purely real DC and Nyquist bins, so they multiply as plain reals;
    // every other pair is a complex product.
    out[0] = x[0] * y[0];
    out[1] = x[1] * y[1];
    for (std::size_t k = 1; k < half; ++k)
    {
        const double a = x[2 * k], b = x[2 * k + 1];
        const double c = y[2 * k], d = y[2 * k + 1];
        out[2 * k] = a * c - b * d;
        out[2 * k + 1] = a * d + b * c;
    }
}

void multiplyAccumulateSpectra(const double* x, const double* y, double* acc, std::size_t half)
{
    acc[0] += x[0] * y[0];
    acc[1] += x[1] * y[1];
    for (std::size_t k = 1; k < half; ++k)
    {
        const double a = x[2 * k], b = x[2 * k + 1];
        const double c = y[2 * k], d = y[2 * k + 1];
        acc[2 * k] += a * c - b * d;
        acc[2 * k + 1] += a * d + b * c;
    }
}
