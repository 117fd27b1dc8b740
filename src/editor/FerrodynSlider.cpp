#include "editor/FerrodynSlider.h"

void FerrodynSlider::mouseUp(const juce::MouseEvent& event)
{
    // The framework's release handling ends the drag and with it the
    // parameter's change gesture; without it a host would record a gesture
    // that never ends.
    juce::Slider::mouseUp(event);

    if (event.mods.isRightButtonDown() && getTextBoxPosition() != juce::Slider::NoTextBox && isTextBoxEditable())
        showTextBox();
}
