#pragma once

#include "editor/FerrodynLookAndFeel.h"

#include <functional>

// The credits panel laid over the whole window, with the maker's link and a
// CLOSE button that runs the action its owner gave it.
class AboutDialog : public juce::Component
{
public:
    explicit AboutDialog(std::function<void()> closeAction);
    ~AboutDialog() override;

    void paint(juce::Graphics&) override;
    void resized() override;

    static const juce::String creditsText;
    static const juce::URL productPage;

private:
    FerrodynLookAndFeel lookAndFeel;
    juce::TextButton closeButton { juce::String("Close").toUpperCase() };
    juce::Label aboutText { {}, creditsText };
    juce::HyperlinkButton link { productPage.toString(false).toUpperCase(), productPage };
};
