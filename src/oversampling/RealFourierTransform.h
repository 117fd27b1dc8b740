#pragma once

#include "oversampling/AlignedVector.h"

#include <cstdint>

struct fftw_plan_s;

// In-place transform of a block of samples; the mode selects the direction
// and the sign convention.
template <typename InputSample, typename OutputSample>
class TDFT
{
public:
    virtual ~TDFT() = default;
    virtual void transform(int mode) = 0;
};

// Real-input FFT of power-of-two length n, in place on data().
//
// Spectra use the packed layout: data[0] = X[0] (DC), data[1] = X[n/2]
// (Nyquist), then (re, im) of X[k] at data[2k], data[2k+1] for k = 1 .. n/2-1.
//
// Modes:
//    1  forward, conjugate sign (Im X[k] = +sum x[j] sin(2 pi j k / n)), unscaled
//    0  forward, standard sign (Im X[k] = -sum x[j] sin(2 pi j k / n)), unscaled
//   -1  inverse of mode 1, scaled so that it restores the samples exactly
//   -2  inverse of mode 0, likewise
// Any other mode leaves data() untouched.
//
// Plans are made in setSize, never in transform, so transforms neither
// allocate nor take the planner's lock.
class TRDFT : public TDFT<double, double>
{
public:
    static constexpr int forwardConjugate = 1;
    static constexpr int forwardStandard = 0;
    static constexpr int inverseConjugate = -1;
    static constexpr int inverseStandard = -2;

    TRDFT() = default;
    TRDFT(const TRDFT&) = delete;
    TRDFT& operator=(const TRDFT&) = delete;
    ~TRDFT() override;

    // n must be a power of two, at least 2 (smaller sizes leave the
    // transform inert). Existing samples are kept, new places are zero;
    // a call with the current size changes nothing.
    void setSize(std::uint32_t newSize);

    void transform(int mode) override;

    double* data() noexcept { return samples.data(); }
    const double* data() const noexcept { return samples.data(); }
    std::uint32_t size() const noexcept { return n; }

private:
    void destroyPlans();
    void forward(bool conjugateSign);
    void inverse(bool conjugateSign);

    AlignedVector samples;   // n values: signal or packed spectrum
    AlignedVector bins;      // n/2 + 1 complex bins in the library's layout
    fftw_plan_s* forwardPlan = nullptr;
    fftw_plan_s* inversePlan = nullptr;
    std::uint32_t n = 0;
};
