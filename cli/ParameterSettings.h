#pragma once

#include "core/plugin/FerrodynAudioProcessor.h"

// Applies "ID=VALUE" with the value as the parameter shows it (a number within
// the range, on/off for switches, the text or index of a choice). A selector
// member switched on switches the other members of its group off, as the
// editor's radio buttons do. Throws CommandError naming the problem.
void applyAssignment(FerrodynAudioProcessor& processor, const juce::String& assignment);

void setParameter(FerrodynAudioProcessor& processor, const juce::String& id, const juce::String& value);

// The ID of an assignment, or throws for one without '='.
juce::String assignedId(const juce::String& assignment);

// One line per parameter: ID, range, default.
juce::String describeParameters(const FerrodynAudioProcessor& processor);

// The known ID closest to an unknown one, for "did you mean".
juce::String closestParameterId(const FerrodynAudioProcessor& processor, const juce::String& unknown);
