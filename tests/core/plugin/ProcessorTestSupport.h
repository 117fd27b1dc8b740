#pragma once

#include "core/plugin/FerrodynAudioProcessor.h"

// Sets a parameter to a plain value the way a host or the editor does, so the
// processor's listener sees the change.
inline void setPlain(FerrodynAudioProcessor& processor, const juce::String& id, float plainValue)
{
    auto* parameter = processor.parameters.getParameter(id);
    parameter->setValueNotifyingHost(parameter->convertTo0to1(plainValue));
}

inline float plain(const FerrodynAudioProcessor& processor, const juce::String& id)
{
    return processor.parameters.getRawParameterValue(id)->load();
}

// What a host does before the first block.
inline void prepare(FerrodynAudioProcessor& processor, double sampleRate, int blockSize)
{
    processor.setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor.prepareToPlay(sampleRate, blockSize);
}

inline void processSilence(FerrodynAudioProcessor& processor, int channels, int count)
{
    juce::AudioBuffer<float> buffer(channels, count);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);
}
