#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A knob whose value can be typed: releasing the right mouse button opens the
// value box's editor.
class FerrodynSlider : public juce::Slider
{
public:
    void mouseUp(const juce::MouseEvent& event) override;
};
