/*
 * Gives the plug-in window its colours, fonts and drawing for toggles, bars and knobs by
 * overriding LookAndFeel_V4. The constructor registers a small palette under the framework's
 * colour ids, and every draw routine reads colours back through findColour, so a component's own
 * colour setting still overrides the palette. drawToggleButton draws the pill and caption, then
 * hands the round indicator to drawTickBox. createSliderTextBox and getSliderLayout adjust the
 * value box that the framework builds for each slider.
 */
#include "editor/FerrodynLookAndFeel.h"

#include <algorithm>

namespace
{
// Colours are 0xAARRGGBB with opaque alpha; windowColour doubles as the background of labels,
// value boxes, buttons, combo boxes and menus so they merge with the window.
const juce::Colour windowColour { 0xFF36383F };
const juce::Colour darkColour { 0xFF2F3136 };
const juce::Colour lightGrey { 0xFFCCCCCC };
const juce::Colour goldenrod { 0xFFDAA520 };
const juce::Colour gold { 0xFFFFD700 };
}

FerrodynLookAndFeel::FerrodynLookAndFeel()
{
    setColour(juce::ResizableWindow::backgroundColourId, windowColour);
    setColour(juce::Label::backgroundColourId, windowColour);
    setColour(juce::Label::textColourId, lightGrey);
    setColour(juce::Slider::rotarySliderFillColourId, goldenrod);
    setColour(juce::Slider::rotarySliderOutlineColourId, darkColour);
    setColour(juce::Slider::trackColourId, goldenrod);
    setColour(juce::Slider::backgroundColourId, darkColour);
    setColour(juce::Slider::textBoxBackgroundColourId, windowColour);
    setColour(juce::Slider::textBoxTextColourId, gold);
    setColour(juce::Slider::textBoxOutlineColourId, windowColour);
    setColour(juce::TextButton::textColourOnId, gold);
    setColour(juce::TextButton::textColourOffId, goldenrod);
    setColour(juce::TextButton::buttonColourId, windowColour);
    setColour(juce::TextButton::buttonOnColourId, darkColour);
    setColour(juce::ToggleButton::textColourId, goldenrod);
    setColour(juce::ToggleButton::tickColourId, goldenrod);
    // drawTickBox outlines every indicator in this colour whether or not the button is enabled, so
    // it is set equal to the tick colour.
    setColour(juce::ToggleButton::tickDisabledColourId, goldenrod);
    setColour(juce::HyperlinkButton::textColourId, goldenrod);
    setColour(juce::ComboBox::backgroundColourId, windowColour);
    setColour(juce::ComboBox::arrowColourId, goldenrod);
    setColour(juce::ComboBox::outlineColourId, windowColour);
    setColour(juce::ComboBox::focusedOutlineColourId, goldenrod);
    setColour(juce::ComboBox::textColourId, gold);
    setColour(juce::PopupMenu::backgroundColourId, windowColour);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, darkColour);
    setColour(juce::PopupMenu::textColourId, goldenrod);
    setColour(juce::PopupMenu::highlightedTextColourId, gold);
}

// All four font hooks return the same bold face and ignore the button height and the component
// passed in.
juce::Font FerrodynLookAndFeel::getTextButtonFont(juce::TextButton&, int) { return font; }
juce::Font FerrodynLookAndFeel::getPopupMenuFont() { return font; }
juce::Font FerrodynLookAndFeel::getComboBoxFont(juce::ComboBox&) { return font; }
juce::Font FerrodynLookAndFeel::getLabelFont(juce::Label&) { return font; }

void FerrodynLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    // The margin is truncated to whole pixels, and widths and heights are clamped at zero so a
    // button under 8 px wide or high gets an empty area rather than a negative one; a 120x30
    // button gives the area (4, 4, 112, 22).
    const int margin = static_cast<int>(tickBoxMargin);
    const juce::Rectangle<int> area(margin, margin,
                                    std::max(button.getWidth() - 2 * margin, 0),
                                    std::max(button.getHeight() - 2 * margin, 0));

    g.setColour(button.findColour(juce::ToggleButton::textColourId));
    g.setOpacity(0.3f);
    // A corner radius of half the height gives round pill ends; for a 22 px high area the radius
    // is 11.
    g.drawRoundedRectangle(area.toFloat(), static_cast<float>(area.getHeight()) * 0.5f, outlineThickness);
    g.setOpacity(1.0f);

    juce::Font textFont = font;
    // Text is at most three quarters of the button height and never above the font's own 20 px: a
    // 30 px button gets 20, a 20 px button gets 15.
    textFont.setHeight(std::min(0.75f * static_cast<float>(button.getHeight()), font.getHeight()));
    textFont.setBold(true);
    textFont.setHorizontalScale(1.0f);
    textFont.setExtraKerningFactor(0.0f);
    g.setFont(textFont);

    // isEnabled() already folds in the parent's state.
    const bool enabled = button.isEnabled();
    // A disabled button draws its caption at half opacity.
    if (!enabled)
        g.setOpacity(0.5f);

    // The caption is centred over the whole pill and may wrap to at most 10 lines.
    g.drawFittedText(button.getButtonText(), area, juce::Justification::centred, 10);

    // The indicator is a square inset a further tickBoxMargin inside the pill, at its left end:
    // for a 112x22 area, side is 22 - 8 = 14 and the box sits at (8, 8), centred vertically on the
    // pill.
    const float side = std::max(static_cast<float>(std::min(area.getWidth(), area.getHeight())) - 2.0f * tickBoxMargin, 0.0f);
    const float corner = static_cast<float>(margin) + tickBoxMargin;
    drawTickBox(g, button, corner, corner, side, side, button.getToggleState(), enabled, highlighted, down);
}

// Only the ticked flag matters: the outline is always drawn and the fill is added when ticked;
// enabled, highlighted and down are ignored.
void FerrodynLookAndFeel::drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                                      bool ticked, bool, bool, bool)
{
    g.setColour(component.findColour(juce::ToggleButton::tickDisabledColourId));
    g.drawEllipse(x, y, w, h, outlineThickness);

    if (ticked)
    {
        g.setColour(component.findColour(juce::ToggleButton::tickColourId));
        g.fillEllipse(x, y, w, h);
    }
}

void FerrodynLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height,
                                           float sliderPos, float minSliderPos, float,
                                           juce::Slider::SliderStyle, juce::Slider& slider)
{
    // The bar is half the slider height but no more than 8 px, centred vertically; a 30 px high
    // slider gets an 8 px bar starting 11 px below y.
    const float barHeight = std::min(static_cast<float>(height) * 0.5f, 8.0f);
    const float barTop = static_cast<float>(y) + static_cast<float>(height) * 0.5f - barHeight * 0.5f;

    g.setColour(slider.findColour(juce::Slider::backgroundColourId));
    g.fillRect(static_cast<float>(x), barTop, static_cast<float>(width), barHeight);

    // A disabled bar shows only its background; when enabled the track is filled from x over the
    // distance sliderPos - minSliderPos.
    if (slider.isEnabled())
    {
        g.setColour(slider.findColour(juce::Slider::trackColourId));
        g.fillRect(static_cast<float>(x), barTop, sliderPos - minSliderPos, barHeight);
    }
}

void FerrodynLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height,
                                           float sliderPos, float startAngle, float endAngle, juce::Slider& slider)
{
    // The stroke is at most 5 px and never thicker than half the radius, and the arc radius is
    // pulled in by half the stroke so the line stays inside the bounds: an 80x80 knob has radius
    // 40, stroke 5 and arc radius 37.5.
    const float radius = static_cast<float>(std::min(width, height)) * 0.5f;
    const float lineWidth = std::min(radius * 0.5f, 5.0f);
    const float arcRadius = radius - lineWidth * 0.5f;
    const float centreX = static_cast<float>(x) + static_cast<float>(width) * 0.5f;
    const float centreY = static_cast<float>(y) + static_cast<float>(height) * 0.5f;
    // Butt caps make the arcs stop exactly at their start and end angles.
    const juce::PathStrokeType stroke(lineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::butt);

    juce::Path background;
    background.addCentredArc(centreX, centreY, arcRadius, arcRadius, 0.0f, startAngle, endAngle, true);
    g.setColour(slider.findColour(juce::Slider::rotarySliderOutlineColourId));
    g.strokePath(background, stroke);

    if (slider.isEnabled())
    {
        juce::Path value;
        // sliderPos is the knob's proportion from 0 to 1, so 0.5 sweeps half way from startAngle
        // to endAngle and 0 draws nothing visible; disabled knobs show only the background arc.
        value.addCentredArc(centreX, centreY, arcRadius, arcRadius, 0.0f,
                            startAngle, startAngle + sliderPos * (endAngle - startAngle), true);
        g.setColour(slider.findColour(juce::Slider::rotarySliderFillColourId));
        g.strokePath(value, stroke);
    }
}

juce::Label* FerrodynLookAndFeel::createSliderTextBox(juce::Slider& slider)
{
    // Presses and drags over the value must reach the slider, so a knob turns
    // wherever it is grabbed.
    auto* box = juce::LookAndFeel_V4::createSliderTextBox(slider);
    box->setInterceptsMouseClicks(false, false);
    return box;
}

juce::Slider::SliderLayout FerrodynLookAndFeel::getSliderLayout(juce::Slider& slider)
{
    auto layout = juce::LookAndFeel_V4::getSliderLayout(slider);
    const int width = slider.getWidth();
    const int height = slider.getHeight();
    const int boxWidth = layout.textBoxBounds.getWidth();
    const int boxHeight = layout.textBoxBounds.getHeight();

    // The box keeps the framework's size and is centred unless it is placed on one edge; a 60x20
    // box in an 80x100 slider starts at (10, 40), and with TextBoxBelow moves to (10, 80).
    juce::Point<int> origin((width - boxWidth) / 2, (height - boxHeight) / 2);
    switch (slider.getTextBoxPosition())
    {
    case juce::Slider::TextBoxLeft: origin.x = 0; break;
    case juce::Slider::TextBoxRight: origin.x = width - boxWidth; break;
    case juce::Slider::TextBoxAbove: origin.y = 0; break;
    case juce::Slider::TextBoxBelow: origin.y = height - boxHeight; break;
    // NoTextBox and any other position keep the centred origin, which puts the value inside the
    // knob.
    default: break;
    }
    layout.textBoxBounds.setPosition(origin);
    return layout;
}
