#pragma once

#include "core/DirtyLevel.h"
#include "core/StageControls.h"
#include "models/AmpChain.h"
#include "models/Drive.h"
#include "models/PowerAmp.h"
#include "oversampling/OversamplingStage.h"
#include "preamp/PreampChannelSettings.h"
#include "preamp/PreampState.h"
#include "preamp/TriodeTables.h"

#include <array>
#include <atomic>

enum class ProcessingMode : int
{
    MonoLeft = 0,
    MonoRight = 1,
    Auto = 2
};

// Live switch values the engine reads where it uses them: the stage switches
// per sample, the voicing switches in the preamp update. The plug-in points
// them at its parameters; tests and tools at a SwitchValues of their own.
struct LiveSwitches
{
    const std::atomic<float>* driveOn;
    const std::atomic<float>* preampOn;
    const std::atomic<float>* powerAmpOn;
    const std::atomic<float>* brightCL;
    const std::atomic<float>* brightCR;
    const std::atomic<float>* modernSL;
    const std::atomic<float>* modernHL;
    const std::atomic<float>* contourSL;
    const std::atomic<float>* contourHL;
};

// Storage for the live switches where no parameter set provides it.
struct SwitchValues
{
    std::atomic<float> driveOn { 1.0f }, preampOn { 1.0f }, powerAmpOn { 1.0f };
    std::atomic<float> brightCL { 0.0f }, brightCR { 0.0f };
    std::atomic<float> modernSL { 0.0f }, modernHL { 0.0f };
    std::atomic<float> contourSL { 0.0f }, contourHL { 0.0f };

    LiveSwitches live() const
    {
        return { &driveOn, &preampOn, &powerAmpOn, &brightCL, &brightCR, &modernSL, &modernHL, &contourSL, &contourHL };
    }
};

// Everything the plug-in's processor does below the framework: the control
// records the parameter listener writes, the pending stage updates, the two
// channel states of every model, the oversampling stage and the block
// procedure with its channel routing.
//
// Listener operations may be called from any thread, also during a block;
// prepare and processBlock run on the audio thread and never overlap.
class AmpEngine
{
public:
    static constexpr int channelStateCount = 2;
    static constexpr int driveKnobCount = 3;
    static constexpr int preampKnobCount = 6;
    static constexpr int powerAmpKnobCount = 4;

    explicit AmpEngine(const LiveSwitches& switches);
    AmpEngine(const AmpEngine&) = delete;
    AmpEngine& operator=(const AmpEngine&) = delete;

    // Parameter listener side.
    void setInputGainDecibels(float decibels);
    void setOutputGainDecibels(float decibels);
    void selectDriveModel(int model);
    void setDriveKnob(int model, int knob, float value);
    void selectPreampChannel(int channel);
    void setPreampKnob(int channel, int knob, float value);
    void selectTube(int tube);
    void setPowerAmpKnob(int tube, int knob, float value);
    void requestPreampUpdate(DirtyLevel level);

    // Audio side.
    void prepare(double sampleRate, int maxBlockSize, int factor);
    void processBlock(float* const* channels, int channelCount, int count, double hostSampleRate, int factor,
                      ProcessingMode mode);

    int latencySamples() const noexcept { return oversampling.latencySamples; }
    double modelSampleRate() const noexcept { return oversampling.modelSampleRate; }
    int selectedDrive() const noexcept { return stageControls.selectedDrive.load(); }
    int selectedChannel() const noexcept { return stageControls.selectedChannel.load(); }
    int selectedTube() const noexcept { return stageControls.selectedTube.load(std::memory_order_relaxed); }
    DirtyLevel driveUpdatePending() const noexcept { return driveDirty.pending(); }
    DirtyLevel preampUpdatePending() const noexcept { return preampDirty.pending(); }
    DirtyLevel powerAmpUpdatePending() const noexcept { return powerAmpDirty.pending(); }
    const ChainSettings& chainSettings() const noexcept { return chain; }
    const StageControls& controls() const noexcept { return stageControls; }
    const PreampChannelSettings& preampSettings(int channel) const { return preampChannelSettings[channel]; }
    const PowerAmpSettings& powerAmpControls() const noexcept { return powerAmpSettings; }
    const DriveState& driveState(int c) const { return driveStates[c]; }
    const PreampState& preampState(int c) const { return preampStates[c]; }
    const PowerAmpState& powerAmpState(int c) const { return powerAmpStates[c]; }

private:
    void runStageUpdates(bool rateChanged);
    void updateDriveStage();
    void updatePreampStage();
    void updatePowerAmpStage();
    ChainState chainState(int c) noexcept { return { driveStates[c], preampStates[c], powerAmpStates[c] }; }
    void processAtHostRate(float* const* channels, int channelCount, int count, ProcessingMode mode);
    void processOversampled(float* const* channels, int channelCount, int count, ProcessingMode mode);
    void restartNonFiniteStages(int statesRun);

    LiveSwitches switches;
    OversamplingStage oversampling;
    std::array<DriveState, channelStateCount> driveStates {};
    TriodeTables triodeTables;
    std::array<PreampChannelSettings, 4> preampChannelSettings;
    std::array<PreampState, channelStateCount> preampStates {};
    PowerAmpSettings powerAmpSettings;
    std::array<PowerAmpState, channelStateCount> powerAmpStates {};
    DirtyFlag driveDirty, preampDirty, powerAmpDirty;
    StageControls stageControls;
    ChainSettings chain;
    bool prepared = false;
};
