#pragma once

#include <cstddef>

// Products of packed real spectra (see TRDFT), bin by bin: the spectrum of
// the circular convolution of the two signals, in whichever sign convention
// both inputs share. half = n / 2.
void multiplySpectra(const double* x, const double* y, double* out, std::size_t half);
void multiplyAccumulateSpectra(const double* x, const double* y, double* acc, std::size_t half);
