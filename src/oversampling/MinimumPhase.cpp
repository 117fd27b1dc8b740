#include "oversampling/MinimumPhase.h"

#include <cmath>
#include <limits>

namespace
{
// Spectral zeros would make the cepstrum infinite; the smallest normal
// double keeps it finite and far below any level that matters.
double safeLog(double nonNegative)
{
    return std::log(nonNegative == 0.0 ? std::numeric_limits<double>::min() : nonNegative);
}
} // namespace

void MPTransform::makeMinimumPhase()
{
    const std::uint32_t f = size();
    if (f < 2)
        return;
    const std::uint32_t half = f / 2;
    double* d = data();

    // Log magnitude spectrum.
    transform(forwardConjugate);
    d[0] = safeLog(std::fabs(d[0]));
    d[1] = safeLog(std::fabs(d[1]));
    for (std::uint32_t k = 1; k < half; ++k)
    {
        d[2 * k] = 0.5 * safeLog(d[2 * k] * d[2 * k] + d[2 * k + 1] * d[2 * k + 1]);
        d[2 * k + 1] = 0.0;
    }

    // Real cepstrum, folded onto its causal half.
    transform(inverseConjugate);
    for (std::uint32_t k = 1; k < half; ++k)
        d[k] *= 2.0;
    for (std::uint32_t k = half + 1; k < f; ++k)
        d[k] = 0.0;

    // Back to the spectrum and through the complex exponential.
    transform(forwardConjugate);
    d[0] = std::exp(d[0]);
    d[1] = std::exp(d[1]);
    for (std::uint32_t k = 1; k < half; ++k)
    {
        const double magnitude = std::exp(d[2 * k]);
        const double phase = d[2 * k + 1];
        d[2 * k] = magnitude * std::cos(phase);
        d[2 * k + 1] = magnitude * std::sin(phase);
    }
    transform(inverseConjugate);
}
