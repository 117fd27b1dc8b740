/*
 * Renders the opened editor to an image in SetUp and checks chosen pixels against the palette: the
 * slate background, the dark unfilled knob arc, and goldenrod for the filled arc and toggles.
 * Input is pinned to -30 and Output to +30 before opening, so the two io knobs are drawn at the
 * opposite ends of their range. The snapshot is also written to editor-snapshot.png beside the
 * test executable. Colours are compared with near, which allows 3 per channel for antialiasing.
 */
#include "editor/EditorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour background { 0xFF36383F };
const juce::Colour darkArc { 0xFF2F3136 };
const juce::Colour goldenrod { 0xFFDAA520 };

::testing::AssertionResult near(juce::Colour actual, juce::Colour expected)
{
    // Alpha is ignored; only red, green and blue are compared.
    const int tolerance = 3;
    if (std::abs(actual.getRed() - expected.getRed()) <= tolerance
        && std::abs(actual.getGreen() - expected.getGreen()) <= tolerance
        && std::abs(actual.getBlue() - expected.getBlue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.toDisplayString(true).toStdString() << " is not "
                                         << expected.toDisplayString(true).toStdString();
}

// Points on the middle of a knob's arc stroke, in window coordinates, from
// just after the start angle to just before the end angle.
std::vector<juce::Point<int>> arcPoints(const juce::Component& knob)
{
    // For an 86x71 knob, the radius is 35.5 and the line width is min(17.75, 5) = 5, so the points
    // lie at radius 33, midway through the stroke.
    const auto bounds = knob.getBounds().toFloat();
    const float radius = std::min(bounds.getWidth(), bounds.getHeight()) * 0.5f;
    const float lineWidth = std::min(radius * 0.5f, 5.0f);
    const float arcRadius = radius - lineWidth * 0.5f;
    const auto centre = bounds.getCentre();
    // The arc spans 1.6 pi; t = 0.5 gives 2 pi, which getPointOnCircumference places straight up.
    const float start = juce::MathConstants<float>::pi * 1.2f;
    const float end = juce::MathConstants<float>::pi * 2.8f;

    std::vector<juce::Point<int>> points;
    // The fractions stop short of 0 and 1, so the samples stay off the stroke's ends.
    for (float t : { 0.05f, 0.3f, 0.5f, 0.7f, 0.95f })
        points.push_back(centre.getPointOnCircumference(arcRadius, start + t * (end - start)).toInt());
    return points;
}

class EditorRenderingTest : public ::testing::Test, protected EditorFixture
{
protected:
    void SetUp() override
    {
        // These are set before open, so the first render already shows both extremes.
        setPlain(processor, "Input", -30.0f);
        setPlain(processor, "Output", 30.0f);
        open();
        snapshot = editor->createComponentSnapshot(editor->getLocalBounds());
        const auto file = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getSiblingFile("editor-snapshot.png");
        // FileOutputStream appends to an existing file, so any earlier snapshot is deleted first.
        file.deleteFile();
        juce::FileOutputStream stream(file);
        juce::PNGImageFormat().writeImageToStream(snapshot, stream);
    }

    // The snapshot covers the local bounds from (0, 0), so editor coordinates index it directly.
    juce::Colour at(juce::Point<int> point) const { return snapshot.getPixelAt(point.x, point.y); }

    juce::Image snapshot;
};

TEST_F(EditorRenderingTest, WindowIsFilledWithTheSlateBackground)
{
    EXPECT_EQ(snapshot.getWidth(), 1000);
    EXPECT_EQ(snapshot.getHeight(), 350);
    // The points lie clear of every control: below the input and output cells, and left of the
    // selector row.
    for (auto point : { juce::Point<int>(50, 230), juce::Point<int>(950, 230), juce::Point<int>(60, 300) })
        EXPECT_TRUE(near(at(point), background)) << point.toString();
}

TEST_F(EditorRenderingTest, KnobAtMinimumShowsOnlyTheDarkArcAndAtMaximumOnlyTheGoldenOne)
{
    // Input at its minimum leaves the whole arc dark; output at its maximum fills all of it.
    for (auto point : arcPoints(*editor->ioKnobs[0].control))
        EXPECT_TRUE(near(at(point), darkArc)) << "input at -30, " << point.toString();
    for (auto point : arcPoints(*editor->ioKnobs[1].control))
        EXPECT_TRUE(near(at(point), goldenrod)) << "output at +30, " << point.toString();
    // No pointer: the knob's middle, above and below its value, is bare.
    const auto centre = editor->ioKnobs[0].control->getBounds().getCentre();
    // Offsets of 20 clear the 20-high value box centred on the knob.
    EXPECT_TRUE(near(at(centre.translated(0, -20)), background));
    EXPECT_TRUE(near(at(centre.translated(0, 20)), background));
}

TEST_F(EditorRenderingTest, ToggleOnShowsAFilledDiscAndOffARing)
{
    // The indicator of a 30-high toggle is a 14-wide ring at (8, 8).
    const auto on = editor->driveSwitch.control->getPosition() + juce::Point<int>(8, 8);
    const auto off = editor->sdSwitch.control->getPosition() + juce::Point<int>(8, 8);
    // The pixel checks rely on these defaults: the drive switch on and SD off.
    ASSERT_TRUE(editor->driveSwitch.control->getToggleState());
    ASSERT_FALSE(editor->sdSwitch.control->getToggleState());

    // (7, 7) into the indicator is its middle, golden only when on; (0, 7) is the ring's left
    // edge, golden either way.
    EXPECT_TRUE(near(at(on + juce::Point<int>(7, 7)), goldenrod));
    EXPECT_TRUE(near(at(off + juce::Point<int>(7, 7)), background));
    EXPECT_TRUE(near(at(on + juce::Point<int>(0, 7)), goldenrod));
    EXPECT_TRUE(near(at(off + juce::Point<int>(0, 7)), goldenrod));
}

TEST_F(EditorRenderingTest, LogoDrawsALightOutlineOnItsDarkPanel)
{
    int light = 0;
    int dark = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
        {
            // Out of the 1800 logo pixels, at least 100 must be the light outline and over 600 the
            // dark panel.
            light += near(snapshot.getPixelAt(x, y), juce::Colour(0xFFCCCCCC)) ? 1 : 0;
            dark += near(snapshot.getPixelAt(x, y), darkArc) ? 1 : 0;
        }
    EXPECT_GT(light, 100);
    EXPECT_GT(dark, 600);
    // The 2-pixel margin stays clear.
    for (int x = 0; x < 60; ++x)
        EXPECT_TRUE(near(snapshot.getPixelAt(x, 0), darkArc)) << x;
}
}
