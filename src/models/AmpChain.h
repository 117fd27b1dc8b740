#pragma once

#include <atomic>

struct DriveState;
struct PreampState;
struct PowerAmpState;

// The values the chain reads for every sample. The gains are written by the
// parameter listener from any thread and take effect from the next sample;
// the stage switches point at the live parameter values.
struct ChainSettings
{
    std::atomic<float> inputGain { 1.0f };
    std::atomic<float> outputGain { 1.0f };
    std::atomic<float> driveLevel { 1.0f };
    std::atomic<float> preampVolumeGain { 1.0f };
    int solverIterationLimit = 20;
    float solverTolerance = 0.01f;
    double outputLimit = 6.0;
    const std::atomic<float>* driveSwitch = nullptr;
    const std::atomic<float>* preampSwitch = nullptr;
    const std::atomic<float>* powerAmpSwitch = nullptr;
};

// One channel's model states; the chain advances exactly these.
struct ChainState
{
    DriveState& drive;
    PreampState& preamp;
    PowerAmpState& powerAmp;
};

// Carries a block through input gain, drive, preamp, power amp, output gain
// and the output clamp, in place. The float form rounds the signal to single
// precision between stages, as it runs at the host rate on the host buffer;
// the double form runs on the oversampled rows.
void processChainFloat(const ChainSettings& settings, float* samples, ChainState state, int count);
void processChainDouble(const ChainSettings& settings, double* samples, ChainState state, int count);
