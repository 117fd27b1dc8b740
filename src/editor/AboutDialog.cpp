/*
 * Fills the credits panel. The constructor hands the owner's close action to the button and gives
 * the panel its own look and feel. resized puts the close button at the bottom, the link below a
 * 100-pixel gap, and the text in what remains.
 */
#include "editor/AboutDialog.h"

const juce::String AboutDialog::creditsText =
    "QUARO by Dravok\n"
    "The drives based on a classic mid-boost overdrive and an asymmetric-clipping overdrive respectively\n"
    "The preamp based on a four-channel tube preamp\n"
    "The power amp based on a push-pull tube power amp\n"
    "\n"
    "Ferrodyn technology\n"
    "Modelling technique by Ilse Marrow (Ohmwitch) and Teodor Vask (Gridleak)\n"
    "Plugin development: Rune Halvard";

const juce::URL AboutDialog::productPage { "https://dravok.example/quaro" };

AboutDialog::AboutDialog(std::function<void()> closeAction)
{
    closeButton.onClick = std::move(closeAction);
    addAndMakeVisible(closeButton);
    addAndMakeVisible(link);
    addAndMakeVisible(aboutText);
    aboutText.setJustificationType(juce::Justification::centredTop);
    setLookAndFeel(&lookAndFeel);
}

AboutDialog::~AboutDialog()
{
    // Detached here, before the look-and-feel member is destroyed, so no child is left pointing at
    // a dead object.
    setLookAndFeel(nullptr);
}

void AboutDialog::paint(juce::Graphics& g)
{
    g.fillAll(getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
}

void AboutDialog::resized()
{
    auto area = getLocalBounds();
    closeButton.setBounds(area.removeFromBottom(20));
    area.removeFromTop(100);
    link.setBounds(area.removeFromTop(20));
    aboutText.setBounds(area);
}
