/*
 * Supplies the Kaiser pieces used in filter design: the length and beta estimates, the order-zero
 * Bessel function, and the symmetric window built from them.
 */
#include "oversampling/KaiserWindow.h"

#include <cmath>

double besselI0(double x)
{
    if (x == 0.0)
        return 1.0;

    static constexpr double p[15] = {
        2.10580722890567e-23, 3.80715242345326e-20, 4.794402575483e-17,
        4.35125971262668e-14, 3.0093112711296e-11,  1.60224679395361e-8,
        6.54858370096785e-6,  0.00202591084143397,  0.463076284721,
        75.4337328948189,     8307.92541809429,     571661.130563785,
        21641557.2361227,     356644482.244025,     1440482982.27235,
    };

    // A ratio of polynomials in t = x squared, with the numerator evaluated by Horner's rule.
    const double t = x * x;
    double numerator = p[0];
    for (int i = 1; i < 15; ++i)
        numerator = numerator * t + p[i];
    const double denominator = ((t - 3076.46912682801) * t + 3476263.32405882) * t - 1440482982.27235;
    return -numerator / denominator;
}

KaiserParameters kaiserParameters(double attenuationDb, double transitionRadians)
{
    const double a = attenuationDb;
    KaiserParameters k;
    // At 21 dB or less beta is 0, and since besselI0(0) is 1 the window comes out all ones.
    if (a <= 21.0)
    {
        k.length = static_cast<std::uint64_t>(std::ceil(5.79 / transitionRadians)) + 1;
        k.beta = 0.0;
        return k;
    }

    k.length = static_cast<std::uint64_t>(std::ceil((a - 7.95) / (2.285 * transitionRadians))) + 1;
    // The default 125 dB takes the upper branch: 0.1102 * 116.3 = 12.82.
    k.beta = a <= 50.0 ? 0.5842 * std::pow(a - 21.0, 0.4) + 0.07886 * (a - 21.0)
                       : 0.1102 * (a - 8.7);
    return k;
}

void WindowFunction::makeKaiser(std::size_t length, double beta)
{
    type = WindowType::Kaiser;
    values.resize(0);
    values.resize(length);
    if (length == 0)
        return;
    // One point would make span zero in the division below.
    if (length == 1)
    {
        values[0] = 1.0;
        return;
    }

    const double normaliser = besselI0(beta);
    const double span = static_cast<double>(length - 1);
    // Fills mirrored pairs up to the middle; for length 5, i runs 0 to 2 and index 2 is its own
    // mirror. The ends, where r = -1, get 1 / besselI0(beta).
    for (std::size_t i = 0; i <= length - 1 - i; ++i)
    {
        const double r = 2.0 * static_cast<double>(i) / span - 1.0;
        const double w = besselI0(beta * std::sqrt(1.0 - r * r)) / normaliser;
        values[i] = w;
        values[length - 1 - i] = w;
    }
}
