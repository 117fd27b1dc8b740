#pragma once

#include "core/plugin/FerrodynAudioProcessor.h"

// A preset file is a state blob as the plug-in saves it, or the XML inside it.
// Anything else is refused with a CommandError instead of being ignored.
void loadPreset(FerrodynAudioProcessor& processor, const juce::File& file);

void savePreset(FerrodynAudioProcessor& processor, const juce::File& file);

// The state blob a preset file holds, or throws.
juce::MemoryBlock readPresetBlob(const juce::File& file, const juce::Identifier& expectedRoot);
