#pragma once

#include "core/plugin/ParameterNames.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The 66 host parameters, in the order hosts see them by index.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout(const ParameterNames& names);
