/*
 * Builds the host parameters from ParameterNames in one fixed sequence; the order of the adds is
 * the index order hosts see, so inserting or moving a call shifts every later parameter. Knobs are
 * integer parameters 0..100, the same range as the knob bytes the engine stores. Switches are
 * bools, and the two gains are floats in decibels.
 */
#include "core/plugin/ParameterLayout.h"

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

// Every ID is also the parameter's name; no version hint, no unit, no custom
// text conversion.
void addGain(Layout& layout, const juce::String& id)
{
    // The range is -30..30 dB in 0.01 dB steps, with a default of 0 dB.
    layout.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID { id }, id,
                                                           juce::NormalisableRange<float>(-30.0f, 30.0f, 0.01f), 0.0f));
}

void addSwitch(Layout& layout, const juce::String& id, bool on)
{
    layout.add(std::make_unique<juce::AudioParameterBool>(juce::ParameterID { id }, id, on));
}

void addKnob(Layout& layout, const juce::String& id, int defaultValue)
{
    layout.add(std::make_unique<juce::AudioParameterInt>(juce::ParameterID { id }, id, 0, 100, defaultValue));
}

void addChoice(Layout& layout, const juce::String& id, const juce::StringArray& choices)
{
    // Choices default to index 0, which is "Offline - Same" and "Mono - Left".
    layout.add(std::make_unique<juce::AudioParameterChoice>(juce::ParameterID { id }, id, choices, 0));
}

// A selector group: member 0 on, the others off.
void addSelectorGroup(Layout& layout, const juce::StringArray& members)
{
    // Turning member 0 on gives each group a starting selection of index 0: TS, CL and 6L6.
    for (int i = 0; i < members.size(); ++i)
        addSwitch(layout, members[i], i == 0);
}
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout(const ParameterNames& names)
{
    Layout layout;

    for (const auto& id : names.ioGainIds)
        addGain(layout, id);
    // All three stage switches start on.
    for (const auto& id : names.stageSwitchIds)
        addSwitch(layout, id, true);

    addSelectorGroup(layout, names.driveModels);
    addSelectorGroup(layout, names.preampChannels);
    addSelectorGroup(layout, names.tubeTypes);

    // Gain of each drive model starts at 0, Tone and Level at 50.
    for (int p = 0; p < names.driveKnobIds.size(); ++p)
        addKnob(layout, names.driveKnobIds[p], p % names.driveKnobs.size() == 0 ? 0 : 50);
    // Every knob of every preamp channel starts at 50.
    for (const auto& id : names.preampKnobIds)
        addKnob(layout, id, 50);

    // Bright, Modern and Contour start off on all four channels.
    for (const auto* group : { &names.brightIds, &names.modernIds, &names.contourIds })
        for (const auto& id : *group)
            addSwitch(layout, id, false);

    // Master of each tube starts at 30, Level, Presence and Depth at 50.
    for (int p = 0; p < names.powerAmpKnobIds.size(); ++p)
        addKnob(layout, names.powerAmpKnobIds[p], p % names.powerAmpKnobs.size() == 0 ? 30 : 50);

    // The real-time oversampling factor is an integer 1..16 with a default of 1.
    layout.add(std::make_unique<juce::AudioParameterInt>(juce::ParameterID { names.oversamplingId }, names.oversamplingId, 1, 16, 1));
    addChoice(layout, names.offlineOversamplingId, names.offlineOversamplingChoices);
    addChoice(layout, names.processingModeId, names.processingModeChoices);

    return layout;
}
