#pragma once

#include "core/plugin/FerrodynAudioProcessor.h"
#include "editor/AboutDialog.h"
#include "editor/ControlRecord.h"
#include "editor/DravokLogoImage.h"
#include "editor/FerrodynLookAndFeel.h"

#include <vector>

// The plug-in window: a knob or switch for every parameter, in DRIVE, PREAMP
// and POWERAMP sections between the input and output knobs. Only the knobs of
// the selected drive model, preamp channel and output tube are shown.
//
// The control records are public so that they can be inspected; the editor
// keeps no state beyond them; every value lives in the parameters.
class FerrodynAudioProcessorEditor : public juce::AudioProcessorEditor,
                                     public juce::AudioProcessorValueTreeState::Listener
{
public:
    FerrodynAudioProcessorEditor(FerrodynAudioProcessor& owner, juce::AudioProcessorValueTreeState& parameterState);
    ~FerrodynAudioProcessorEditor() override;

    void paint(juce::Graphics&) override;
    void resized() override;
    void parameterChanged(const juce::String& parameterID, float newValue) override;

    // Lays the about dialog over the whole window, replacing one still open.
    void openAboutDialog();

    FerrodynAudioProcessor& processorRef;
    juce::AudioProcessorValueTreeState& parameters;

    const int windowHeight = 350;
    const int textHeight = 20;
    const int unit = 100;
    const int rowHeight = 30;

    juce::Label nameLabel;
    juce::Label versionLabel;
    DravokLogoImage logo;
    std::unique_ptr<AboutDialog> aboutDialog;
    FerrodynLookAndFeel lookAndFeel;

    ToggleRecord driveSwitch, preampSwitch, powerampSwitch;
    ToggleRecord tsSwitch, sdSwitch;
    ToggleRecord brightCL, brightCR, modernSL, modernHL, contourSL, contourHL;
    std::vector<ToggleRecord> channelSwitches;
    std::vector<ToggleRecord> tubeSwitches;
    std::vector<KnobRecord> ioKnobs;
    std::vector<KnobRecord> driveKnobs;
    std::vector<KnobRecord> preampKnobs;
    std::vector<KnobRecord> powerampKnobs;
    BarSliderRecord oversamplingControl;
    ChoiceRecord offlineControl;
    ChoiceRecord modeControl;

private:
    KnobRecord makeKnob(const juce::String& parameterId, const juce::String& captionText);
    std::vector<KnobRecord> makeKnobs(const juce::StringArray& parameterIds, const juce::StringArray& knobWords);
    ToggleRecord makeToggle(const juce::String& text, const juce::String& parameterId, int radioGroup = 0);
    std::vector<ToggleRecord> makeToggles(const juce::StringArray& parameterIds, int radioGroup);
    ChoiceRecord makeChoice(const juce::String& parameterId, const juce::StringArray& choices);
    void makeBottomRow();
    void listenTo(const juce::StringArray& parameterIds);
    void showSelectedAtConstruction();
    void applyVisibility(const juce::String& parameterID, float newValue);
    void placeKnobs(juce::Rectangle<int> row, int offset, std::initializer_list<KnobRecord*> knobs);

    const juce::StringArray listenedIds;
    const juce::Component::SafePointer<FerrodynAudioProcessorEditor> safeThis { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FerrodynAudioProcessorEditor)
};
