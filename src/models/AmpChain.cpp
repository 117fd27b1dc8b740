#include "models/AmpChain.h"

#include "models/Drive.h"
#include "models/PowerAmp.h"
#include "preamp/PreampState.h"

namespace
{
// A switch is on unless its value is exactly 0 (a NaN counts as on).
bool isOn(const std::atomic<float>* stageSwitch) noexcept
{
    return stageSwitch->load(std::memory_order_relaxed) != 0.0f;
}

float load(const std::atomic<float>& value) noexcept
{
    return value.load(std::memory_order_relaxed);
}

// The signal handed from one stage to the next: rounded to the sample type.
template <typename Sample>
Sample handOver(double s) noexcept
{
    return static_cast<Sample>(s);
}

// Input gain product: single precision on the float path, double otherwise.
template <typename Sample>
Sample applyInputGain(float gain, Sample x) noexcept
{
    return static_cast<Sample>(gain) * x;
}

// Clamps to +-limit; a NaN passes unchanged.
double clampOutput(double y, double limit) noexcept
{
    if (-limit > y)
        return -limit;
    return y > limit ? limit : y;
}

template <typename Sample>
void processChain(const ChainSettings& settings, Sample* samples, ChainState state, int count)
{
    const int iterationCap = settings.solverIterationLimit;
    const double tolerance = settings.solverTolerance;

    for (int i = 0; i < count; ++i)
    {
        Sample s = applyInputGain(load(settings.inputGain), samples[i]);

        if (isOn(settings.driveSwitch))
            s = handOver<Sample>(processDrive(state.drive, s) * state.drive.modelGain * static_cast<double>(load(settings.driveLevel)));

        if (isOn(settings.preampSwitch))
            s = handOver<Sample>(state.preamp.sampleFunction(s, &state.preamp, iterationCap, tolerance)
                                 * static_cast<double>(load(settings.preampVolumeGain)));

        if (isOn(settings.powerAmpSwitch))
            s = handOver<Sample>(processPowerAmp(state.powerAmp, s, iterationCap, tolerance));

        const Sample y = static_cast<Sample>(load(settings.outputGain)) * s;
        samples[i] = static_cast<Sample>(clampOutput(y, settings.outputLimit));
    }
}
}

void processChainFloat(const ChainSettings& settings, float* samples, ChainState state, int count)
{
    processChain(settings, samples, state, count);
}

void processChainDouble(const ChainSettings& settings, double* samples, ChainState state, int count)
{
    processChain(settings, samples, state, count);
}
