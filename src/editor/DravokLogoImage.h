#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

// The maker's logo, a vector outline fitted into the component; it doubles as
// the button that opens the about information.
class DravokLogoImage : public juce::ImageComponent
{
public:
    DravokLogoImage();

    void resized() override;
    void paint(juce::Graphics&) override;
    void mouseUp(const juce::MouseEvent&) override;

    // A stylised "D" with a lightning bolt cut through it. The bolt is a third
    // sub-path: with even-odd filling it cuts the letter where they overlap.
    const juce::String pathData {
        "M 0 0 L 40 0 C 75 0 90 22 90 50 C 90 78 75 100 40 100 L 0 100 Z "
        "M 18 18 L 38 18 C 60 18 72 30 72 50 C 72 70 60 82 38 82 L 18 82 Z "
        "M 50 -8 L 26 54 L 46 54 L 34 108 L 70 40 L 50 40 L 64 -8 Z"
    };
    juce::Path path;
    std::function<void()> onClick;
};
