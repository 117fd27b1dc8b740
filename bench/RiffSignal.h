#pragma once

#include "GuitarRiff.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The built-in guitar riff as a stage's input in volts, scaled to the peak
// that stage sees inside the amp, so every model is timed on the same playing.
inline std::vector<double> riffSignal(double sampleRate, double peakVolts)
{
    const std::vector<float> riff = synthesiseGuitarRiff(sampleRate);
    double peak = 0.0;
    for (float s : riff)
        peak = std::max(peak, static_cast<double>(std::fabs(s)));
    std::vector<double> volts(riff.size());
    for (std::size_t i = 0; i < riff.size(); ++i)
        volts[i] = peak > 0.0 ? riff[i] * (peakVolts / peak) : 0.0;
    return volts;
}
