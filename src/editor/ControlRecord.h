#pragma once

#include "editor/FerrodynSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

// One control of the window with its optional caption and the attachment that
// binds it to its parameter. Members go in reverse order, so the attachment
// lets go of the control before the control and then its caption go.
template <typename Control, typename Attachment>
struct ControlRecord
{
    std::unique_ptr<juce::Label> caption;
    std::unique_ptr<Control> control;
    std::unique_ptr<Attachment> attachment;

    void setVisible(bool visible)
    {
        if (caption != nullptr)
            caption->setVisible(visible);
        control->setVisible(visible);
    }
};

using KnobRecord = ControlRecord<FerrodynSlider, juce::AudioProcessorValueTreeState::SliderAttachment>;
using BarSliderRecord = ControlRecord<juce::Slider, juce::AudioProcessorValueTreeState::SliderAttachment>;
using ToggleRecord = ControlRecord<juce::ToggleButton, juce::AudioProcessorValueTreeState::ButtonAttachment>;
using ChoiceRecord = ControlRecord<juce::ComboBox, juce::AudioProcessorValueTreeState::ComboBoxAttachment>;
