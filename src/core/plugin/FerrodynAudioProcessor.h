#pragma once

#include "core/AmpEngine.h"
#include "core/plugin/ParameterNames.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in's audio processor: the parameters and their listener, state
// persistence and the bus rules. Everything below the framework — control
// records, stage updates, models, oversampling, routing — is the AmpEngine.
class FerrodynAudioProcessor : public juce::AudioProcessor, public juce::AudioProcessorValueTreeState::Listener
{
public:
    FerrodynAudioProcessor();
    ~FerrodynAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;
    void getStateInformation(juce::MemoryBlock& destination) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    void parameterChanged(const juce::String& parameterID, float newValue) override;

    // The factor the amp runs at: the offline choice while the host renders
    // offline (unless it says "same"), otherwise the real-time "Oversampling".
    int getOversamplingFactor() const;

    const ParameterNames names;
    juce::AudioProcessorValueTreeState parameters;

    int selectedChannel() const noexcept { return engine.selectedChannel(); }
    int selectedTube() const noexcept { return engine.selectedTube(); }
    const std::atomic<float>* sdValue() const noexcept { return sdHandle; }
    const AmpEngine& ampEngine() const noexcept { return engine; }

private:
    std::atomic<float>* handle(const juce::String& id) const;
    LiveSwitches liveSwitches() const;
    void reportLatency();

    std::atomic<float>* oversamplingHandle;
    std::atomic<float>* offlineOversamplingHandle;
    std::atomic<float>* processingModeHandle;
    std::atomic<float>* sdHandle;
    AmpEngine engine;
    int currentProgram = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FerrodynAudioProcessor)
};
