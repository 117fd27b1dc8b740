#include "core/AmpEngine.h"

#include "core/DenormalGuard.h"
#include "core/KnobPosition.h"
#include "preamp/PreampControls.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
constexpr int levelKnob = 2;
constexpr int volumeKnob = 5;

float decibelsToGain(float decibels)
{
    return static_cast<float>(std::pow(10.0, static_cast<double>(decibels) / 20.0));
}

std::uint8_t knobByte(float value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f));
}

// In the mono modes one host channel runs through channel state 0 and is then
// copied into the other; "Mono - Right" on a one-channel buffer has no right
// channel and processes channel 0, as "Mono - Left" does.
int monoSource(ProcessingMode mode, int channelCount)
{
    return mode == ProcessingMode::MonoRight && channelCount > 1 ? 1 : 0;
}

// A non-finite sample would stay in the models' (and resamplers') memory until
// a reset, so it is replaced by silence wherever it could enter or leave.
// Finite samples pass untouched.
template <typename Sample>
void zeroNonFinite(Sample* samples, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(samples[i]))
            samples[i] = 0;
}

void zeroNonFinite(float* const* channels, int channelCount, int count) noexcept
{
    for (int c = 0; c < channelCount; ++c)
        zeroNonFinite(channels[c], count);
}

// The chain clamps at the model rate; the down-sampler's ringing around a
// clipped signal reaches up to half as far again beyond that limit, so the
// amp's host-rate output is held to the same limit once more.
void limitOutput(float* samples, int count, double limit) noexcept
{
    const float upper = static_cast<float>(limit);
    for (int i = 0; i < count; ++i)
    {
        if (samples[i] > upper)
            samples[i] = upper;
        else if (samples[i] < -upper)
            samples[i] = -upper;
    }
}

void copyChannel(float* const* channels, int from, int channelCount, int count)
{
    for (int c = 0; c < channelCount; ++c)
        if (c != from)
            std::memcpy(channels[c], channels[from], sizeof(float) * static_cast<std::size_t>(count));
}
}

AmpEngine::AmpEngine(const LiveSwitches& liveSwitches) : switches(liveSwitches)
{
    chain.driveSwitch = switches.driveOn;
    chain.preampSwitch = switches.preampOn;
    chain.powerAmpSwitch = switches.powerAmpOn;

    preampChannelSettings[1].familyVariant = 1;
    preampChannelSettings[2].familyVariant = 1;
    preampChannelSettings[0].toneSwitch = static_cast<std::uint8_t>(switches.brightCL->load());
    preampChannelSettings[1].toneSwitch = static_cast<std::uint8_t>(switches.brightCR->load());
    preampChannelSettings[2].voicing = switches.modernSL->load() != 0.0f ? 3 : 0;
    preampChannelSettings[3].voicing = switches.modernHL->load() != 0.0f ? 3 : 0;

    for (auto& state : preampStates)
        state.characteristic = &triodeTables.characteristic;
    for (auto& state : powerAmpStates)
        state.stageInputGain = 60.0;
}

void AmpEngine::setInputGainDecibels(float decibels)
{
    chain.inputGain.store(decibelsToGain(decibels), std::memory_order_relaxed);
}

void AmpEngine::setOutputGainDecibels(float decibels)
{
    chain.outputGain.store(decibelsToGain(decibels), std::memory_order_relaxed);
}

void AmpEngine::selectDriveModel(int model)
{
    stageControls.selectedDrive.store(static_cast<std::uint8_t>(model));
    driveDirty.raise(DirtyLevel::Full);
}

void AmpEngine::setDriveKnob(int model, int knob, float value)
{
    const std::uint8_t byte = knobByte(value);
    stageControls.driveKnobs[static_cast<std::size_t>(model * driveKnobCount + knob)].store(byte, std::memory_order_relaxed);
    if (knob != levelKnob)
    {
        driveDirty.raise(DirtyLevel::Coefficients);
        return;
    }
    if (model != selectedDrive())
        return;
    chain.driveLevel.store(singlePrecisionKnobPosition(byte));
    // Another thread may have selected the other model meanwhile, and its
    // update may already have set that model's level; ask for one more update,
    // which sets the level of whichever model is selected by then. (Sequentially
    // consistent order between the level and the selection makes this check
    // see any selection that the update saw.)
    if (model != selectedDrive())
        driveDirty.raise(DirtyLevel::Coefficients);
}

void AmpEngine::selectPreampChannel(int channel)
{
    stageControls.selectedChannel.store(static_cast<std::uint8_t>(channel));
    preampDirty.raise(DirtyLevel::Full);
}

void AmpEngine::setPreampKnob(int channel, int knob, float value)
{
    const std::uint8_t byte = knobByte(value);
    preampChannelSettings[static_cast<std::size_t>(channel)].knobs[static_cast<std::size_t>(knob)].store(byte, std::memory_order_relaxed);
    if (knob != volumeKnob)
    {
        preampDirty.raise(DirtyLevel::Coefficients);
        return;
    }
    if (channel != selectedChannel())
        return;
    chain.preampVolumeGain.store(preampVolumeGainFor(byte));
    // As with the drive level: a selection that moved on meanwhile gets its
    // own Volume from one more update.
    if (channel != selectedChannel())
        preampDirty.raise(DirtyLevel::Coefficients);
}

void AmpEngine::selectTube(int tube)
{
    stageControls.selectedTube.store(static_cast<std::uint8_t>(tube), std::memory_order_relaxed);
    powerAmpDirty.raise(DirtyLevel::Full);
}

void AmpEngine::setPowerAmpKnob(int tube, int knob, float value)
{
    stageControls.powerAmpKnobs[static_cast<std::size_t>(tube * powerAmpKnobCount + knob)].store(knobByte(value), std::memory_order_relaxed);
    powerAmpDirty.raise(DirtyLevel::Coefficients);
}

void AmpEngine::requestPreampUpdate(DirtyLevel level)
{
    preampDirty.raise(level);
}

void AmpEngine::prepare(double sampleRate, int maxBlockSize, int factor)
{
    oversampling.configureOversampling(factor, sampleRate, maxBlockSize, true);
    runStageUpdates(true);
    prepared = true;
}

void AmpEngine::runStageUpdates(bool rateChanged)
{
    if (rateChanged)
    {
        driveDirty.raise(DirtyLevel::Full);
        preampDirty.raise(DirtyLevel::Full);
        powerAmpDirty.raise(DirtyLevel::Full);
    }
    if (driveDirty.pending() != DirtyLevel::Clean)
        updateDriveStage();
    if (preampDirty.pending() != DirtyLevel::Clean)
        updatePreampStage();
    if (powerAmpDirty.pending() != DirtyLevel::Clean)
        updatePowerAmpStage();
}

void AmpEngine::processBlock(float* const* channels, int channelCount, int count, double hostSampleRate, int factor,
                             ProcessingMode mode)
{
    DenormalGuard denormalGuard;

    // Hosts prepare before processing; one that does not still gets a working amp.
    if (!prepared)
        prepare(hostSampleRate, count, factor);

    const double rate = std::trunc(hostSampleRate);
    runStageUpdates(oversampling.configureOversampling(factor, rate, count, false));

    const int routed = std::min(channelCount, channelStateCount);
    if (count <= 0 || routed <= 0)
        return;

    zeroNonFinite(channels, routed, count);
    if (factor <= 1)
        processAtHostRate(channels, routed, count, mode);
    else
        processOversampled(channels, routed, count, mode);
    zeroNonFinite(channels, channelCount, count);
    restartNonFiniteStages(mode == ProcessingMode::Auto ? routed : 1);
}

// A model that ran into NaN or infinity (a runaway input, say) stays there;
// a full update puts it back at its rest point before the next block.
void AmpEngine::restartNonFiniteStages(int statesRun)
{
    for (int c = 0; c < statesRun; ++c)
    {
        if (!driveStateIsFinite(driveStates[static_cast<std::size_t>(c)]))
            driveDirty.raise(DirtyLevel::Full);
        if (!preampStateIsFinite(preampStates[static_cast<std::size_t>(c)]))
            preampDirty.raise(DirtyLevel::Full);
        if (!powerAmpStateIsFinite(powerAmpStates[static_cast<std::size_t>(c)]))
            powerAmpDirty.raise(DirtyLevel::Full);
    }
}

void AmpEngine::processAtHostRate(float* const* channels, int channelCount, int count, ProcessingMode mode)
{
    if (mode == ProcessingMode::Auto)
    {
        for (int c = 0; c < channelCount; ++c)
            processChainFloat(chain, channels[c], chainState(c), count);
        return;
    }
    const int source = monoSource(mode, channelCount);
    processChainFloat(chain, channels[source], chainState(0), count);
    copyChannel(channels, source, channelCount, count);
}

// The chain runs over exactly the high-rate samples of this host block, so
// blocks of any length make one continuous stream at the model rate.
void AmpEngine::processOversampled(float* const* channels, int channelCount, int count, ProcessingMode mode)
{
    const std::size_t highRateCount = oversampling.highRateCount(count);
    const int chainLength = static_cast<int>(highRateCount);
    if (mode == ProcessingMode::Auto)
    {
        double* const* rows = oversampling.upsampleChannels(channels, count, channelCount);
        for (int c = 0; c < channelCount; ++c)
        {
            processChainDouble(chain, rows[c], chainState(c), chainLength);
            zeroNonFinite(rows[c], chainLength);
        }
        oversampling.downsampleChannels(rows, highRateCount, channels, count, channelCount);
        for (int c = 0; c < channelCount; ++c)
            limitOutput(channels[c], count, chain.outputLimit);
        return;
    }
    const int source = monoSource(mode, channelCount);
    float* const sourceChannel[] = { channels[source] };
    double* const* rows = oversampling.upsampleChannels(sourceChannel, count, 1);
    processChainDouble(chain, rows[0], chainState(0), chainLength);
    zeroNonFinite(rows[0], chainLength);
    oversampling.downsampleChannels(rows, highRateCount, sourceChannel, count, 1);
    limitOutput(channels[source], count, chain.outputLimit);
    copyChannel(channels, source, channelCount, count);
}
