#pragma once

#include <juce_core/juce_core.h>

// The parameter vocabulary. IDs are composed from short word lists; a
// parameter's position in its list is the index the listener, the editor and
// the stage updates use, so the lists are the single source of that order.
struct ParameterNames
{
    ParameterNames();

    juce::Identifier productId { "Quaro" };
    juce::StringArray ioGainIds { "Input", "Output" };
    juce::StringArray stageSwitchIds { "Drive On", "Preamp On", "Poweramp On" };
    juce::StringArray driveModels { "TS", "SD" };
    juce::StringArray driveKnobs { "Gain", "Tone", "Level" };
    juce::StringArray driveKnobIds;
    juce::StringArray preampChannels { "CL", "CR", "SL", "HL" };
    juce::StringArray preampKnobs { "Gain", "Bass", "Middle", "Treble", "Presence", "Volume" };
    juce::StringArray preampKnobIds;
    juce::StringArray brightIds;
    juce::StringArray modernIds;
    juce::StringArray contourIds;
    juce::StringArray tubeTypes { "6L6", "EL34" };
    juce::StringArray powerAmpKnobs { "Master", "Level", "Presence", "Depth" };
    juce::StringArray powerAmpKnobIds;
    juce::String oversamplingId { "Oversampling" };
    juce::String offlineOversamplingId { "Oversampling Offline" };
    juce::StringArray offlineOversamplingChoices { "Offline - Same", "Offline - 32x", "Offline - 64x", "Offline - 128x" };
    juce::String processingModeId { "Processing Mode" };
    juce::StringArray processingModeChoices { "Mono - Left", "Mono - Right", "Auto" };
};
