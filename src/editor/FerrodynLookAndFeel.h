#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The window's appearance: dark slate with goldenrod accents, one bold face
// for every text, knobs as bare arcs, flat bars, and pill-shaped toggles with
// a round indicator. Knob value boxes let clicks through to the knob and can
// sit in the knob's centre (any text-box position past the framework's own).
class FerrodynLookAndFeel : public juce::LookAndFeel_V4
{
public:
    FerrodynLookAndFeel();

    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    void drawTickBox(juce::Graphics&, juce::Component&, float x, float y, float w, float h,
                     bool ticked, bool enabled, bool highlighted, bool down) override;

    juce::Font getPopupMenuFont() override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
    juce::Font getLabelFont(juce::Label&) override;

    void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height,
                          float sliderPos, float minSliderPos, float maxSliderPos,
                          juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider(juce::Graphics&, int x, int y, int width, int height,
                          float sliderPos, float startAngle, float endAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox(juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout(juce::Slider&) override;

    const float outlineThickness = 2.0f;
    const float tickBoxMargin = 4.0f;
    const juce::Font font { "Roboto", 20.0f, juce::Font::bold };
};
