#pragma once

#include "oversampling/RealFourierTransform.h"

// A real FFT that can turn the filter in its buffer into the minimum-phase
// filter with the same magnitude response (real-cepstrum method).
class MPTransform : public TRDFT
{
public:
    // data() holds the filter, zero-padded to size(); it is replaced by the
    // minimum-phase response of the same length.
    void makeMinimumPhase();
};
