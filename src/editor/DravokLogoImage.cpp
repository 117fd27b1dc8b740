#include "editor/DravokLogoImage.h"

DravokLogoImage::DravokLogoImage()
    : path(juce::Drawable::parseSVGPath(pathData))
{
    path.setUsingNonZeroWinding(false);
}

void DravokLogoImage::resized()
{
    // Refits the already fitted outline; an empty area leaves it untouched, so
    // a collapsed window never squashes it to a point.
    const auto area = getLocalBounds().toFloat().reduced(2.0f);
    path.applyTransform(path.getTransformToScaleToFit(area, true, juce::Justification::centred));
}

void DravokLogoImage::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF2F3136));
    g.setColour(juce::Colour(0xFFCCCCCC));
    g.fillPath(path);
}

void DravokLogoImage::mouseUp(const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}
