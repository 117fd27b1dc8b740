#pragma once

#include "core/plugin/FerrodynAudioProcessor.h"

// A preset file is a state blob as the plug-in saves it, or the XML inside it.
// Anything else is refused with a CommandError instead of being ignored.
void loadPreset(FerrodynAudioProcessor& processor, const juce::File& file);

void savePreset(FerrodynAudioProcessor& processor, const juce::File& file);

// The state blob that a preset's bytes hold: the bytes themselves if they are
// a saved state of `expectedRoot`, or that state's XML wrapped as one.
// Throws CommandError for anything else.
juce::MemoryBlock presetBlobFromBytes(const juce::MemoryBlock& bytes, const juce::Identifier& expectedRoot);
