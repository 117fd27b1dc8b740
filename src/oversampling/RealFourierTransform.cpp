#include "oversampling/RealFourierTransform.h"

#include <fftw3.h>

namespace
{
// Several plug-in instances may prepare on different threads at once; the
// planner's shared state must then be guarded. Done once per process.
void makePlannerThreadSafeOnce()
{
    static const bool done = [] {
        fftw_make_planner_thread_safe();
        return true;
    }();
    (void) done;
}
} // namespace

TRDFT::~TRDFT()
{
    destroyPlans();
}

void TRDFT::destroyPlans()
{
    if (forwardPlan != nullptr)
        fftw_destroy_plan(forwardPlan);
    if (inversePlan != nullptr)
        fftw_destroy_plan(inversePlan);
    forwardPlan = nullptr;
    inversePlan = nullptr;
}

void TRDFT::setSize(std::uint32_t newSize)
{
    if (newSize == n && (forwardPlan != nullptr || n < 2))
        return;

    makePlannerThreadSafeOnce();
    destroyPlans();
    n = newSize;
    samples.resize(n);
    if (n < 2)
        return;

    bins.resize(n + 2);
    bins.fillZero();

    // FFTW_ESTIMATE leaves both arrays alone while planning, so the samples
    // kept by the resize survive.
    auto* complexBins = reinterpret_cast<fftw_complex*>(bins.data());
    const int length = static_cast<int>(n);
    forwardPlan = fftw_plan_dft_r2c_1d(length, samples.data(), complexBins, FFTW_ESTIMATE);
    inversePlan = fftw_plan_dft_c2r_1d(length, complexBins, samples.data(), FFTW_ESTIMATE);
}

void TRDFT::transform(int mode)
{
    if (forwardPlan == nullptr)
        return;

    switch (mode)
    {
        case forwardConjugate: forward(true); break;
        case forwardStandard: forward(false); break;
        case inverseConjugate: inverse(true); break;
        case inverseStandard: inverse(false); break;
        default: break;
    }
}

// The library's forward transform is standard-sign; the conjugate layout
// negates every imaginary part.
void TRDFT::forward(bool conjugateSign)
{
    fftw_execute(forwardPlan);

    const double* b = bins.data();
    double* x = samples.data();
    const std::uint32_t half = n / 2;
    const double imaginarySign = conjugateSign ? -1.0 : 1.0;

    x[0] = b[0];
    x[1] = b[2 * half];
    for (std::uint32_t k = 1; k < half; ++k)
    {
        x[2 * k] = b[2 * k];
        x[2 * k + 1] = imaginarySign * b[2 * k + 1];
    }
}

void TRDFT::inverse(bool conjugateSign)
{
    double* b = bins.data();
    const double* x = samples.data();
    const std::uint32_t half = n / 2;
    const double imaginarySign = conjugateSign ? -1.0 : 1.0;

    b[0] = x[0];
    b[1] = 0.0;
    b[2 * half] = x[1];
    b[2 * half + 1] = 0.0;
    for (std::uint32_t k = 1; k < half; ++k)
    {
        b[2 * k] = x[2 * k];
        b[2 * k + 1] = imaginarySign * x[2 * k + 1];
    }

    fftw_execute(inversePlan);

    // The library's inverse is unnormalised (it returns n times the signal).
    double* out = samples.data();
    const double scale = 1.0 / static_cast<double>(n);
    for (std::uint32_t i = 0; i < n; ++i)
        out[i] *= scale;
}
