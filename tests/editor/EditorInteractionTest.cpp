/*
 * Drives the editor with simulated mouse events and checks the results. A knob drag must wrap its
 * parameter changes in exactly one begin/end gesture pair, and a right click must open the knob's
 * value editor without leaving a gesture open. Clicks on the logo must open the about dialog,
 * replace it, and close it. GestureCounter tallies a parameter's callbacks, and valueBoxOf and
 * closeButtonOf find children by type. The tests pump the message queue after a close before
 * checking that the dialog is gone.
 */
#include "editor/EditorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Must be removed from the parameter before it goes out of scope; each test does this right after
// the interaction.
class GestureCounter : public juce::AudioProcessorParameter::Listener
{
public:
    void parameterValueChanged(int, float) override { ++changes; }
    // A start bumps begins and an end bumps ends, so a balanced interaction leaves the two equal.
    void parameterGestureChanged(int, bool starting) override { ++(starting ? begins : ends); }

    int begins = 0;
    int ends = 0;
    int changes = 0;
};

// Returns the first Label among the slider's children, or nullptr if it has none.
juce::Label* valueBoxOf(juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            return label;
    return nullptr;
}

// Takes the first TextButton child to be the close button, or nullptr if there is none.
juce::TextButton* closeButtonOf(AboutDialog& dialog)
{
    for (auto* child : dialog.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child))
            return button;
    return nullptr;
}

class EditorInteractionTest : public ::testing::Test, protected EditorFixture
{
protected:
    // Every test starts with a shown editor, so hit tests and child order reflect a live window.
    void SetUp() override { open(); }

    // Presses `button` on the knob, drags it 50 pixels up and releases.
    void dragUp(FerrodynSlider& knob, juce::ModifierKeys::Flags button)
    {
        const auto start = knob.getLocalBounds().getCentre().toFloat();
        const auto end = start.translated(0.0f, -50.0f);
        // All three events carry the same down position, so they form one continuous drag; only
        // the last two are flagged as dragged.
        knob.mouseDown(mouseEvent(knob, start, juce::ModifierKeys(button), start, false));
        knob.mouseDrag(mouseEvent(knob, end, juce::ModifierKeys(button), start, true));
        knob.mouseUp(mouseEvent(knob, end, juce::ModifierKeys(button), start, true));
    }
};

TEST_F(EditorInteractionTest, KnobDragBeginsAndEndsExactlyOneGesture)
{
    // The listener is attached only around the drag, so the counts cover this one interaction.
    auto* parameter = processor.parameters.getParameter("Preamp CL Gain");
    GestureCounter counter;
    parameter->addListener(&counter);

    dragUp(*editor->preampKnobs[0].control, juce::ModifierKeys::leftButtonModifier);
    parameter->removeListener(&counter);

    EXPECT_EQ(counter.begins, 1);
    EXPECT_EQ(counter.ends, 1);
    EXPECT_GT(counter.changes, 0);
    // The knob starts at 50 (its value box reads "50" in the layout test), so dragging up must
    // leave it above that.
    EXPECT_GT(plain(processor, "Preamp CL Gain"), 50.0f);
    EXPECT_FALSE(valueBoxOf(*editor->preampKnobs[0].control)->isBeingEdited());
}

TEST_F(EditorInteractionTest, RightReleaseOpensTheValueEditorAndStillEndsTheGesture)
{
    auto& knob = *editor->driveKnobs[1].control;
    auto* parameter = processor.parameters.getParameter("Drive TS Tone");
    GestureCounter counter;
    parameter->addListener(&counter);

    click(knob, juce::ModifierKeys::rightButtonModifier);
    parameter->removeListener(&counter);

    EXPECT_TRUE(valueBoxOf(knob)->isBeingEdited());
    // The check is equal counts rather than one each, because a right click may start no gesture
    // but must not leave one open.
    EXPECT_EQ(counter.begins, counter.ends);
}

TEST_F(EditorInteractionTest, LogoClicksOpenAndReplaceTheDialogAndCloseRemovesIt)
{
    click(editor->logo, juce::ModifierKeys::leftButtonModifier);
    ASSERT_TRUE(editor->aboutDialog != nullptr);
    // SafePointer turns null when its component is deleted, which is how the replacement of the
    // dialog is detected.
    juce::Component::SafePointer<AboutDialog> first(editor->aboutDialog.get());
    EXPECT_EQ(first->getBounds(), editor->getLocalBounds());
    EXPECT_TRUE(first->isVisible());
    // The last child is the frontmost, so the dialog sits over every control.
    EXPECT_EQ(editor->getChildComponent(editor->getNumChildComponents() - 1), first.getComponent());

    click(editor->logo, juce::ModifierKeys::rightButtonModifier);
    ASSERT_TRUE(editor->aboutDialog != nullptr);
    EXPECT_EQ(first.getComponent(), nullptr) << "the first dialog was replaced and destroyed";
    EXPECT_EQ(editor->getChildComponent(editor->getNumChildComponents() - 1), editor->aboutDialog.get());

    auto* close = closeButtonOf(*editor->aboutDialog);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getButtonText(), "CLOSE");
    // The close button spans the bottom strip, y 330 to 350 of the 350-high window.
    EXPECT_EQ(close->getBounds(), juce::Rectangle<int>(0, 330, 1000, 20));
    close->triggerClick();
    // The close is checked only after pumping messages.
    runPendingMessages();
    EXPECT_TRUE(editor->aboutDialog == nullptr);
    EXPECT_EQ(dynamic_cast<AboutDialog*>(editor->getChildComponent(editor->getNumChildComponents() - 1)), nullptr);
}

TEST_F(EditorInteractionTest, OpenDialogCoversTheControlsUntilClosed)
{
    // Centres are taken in editor coordinates before opening, so the same points can be probed
    // with the dialog up and after it closes.
    const auto knobCentre = editor->preampKnobs[0].control->getBounds().getCentre();
    const auto switchCentre = editor->tsSwitch.control->getBounds().getCentre();

    editor->openAboutDialog();
    // Two corners are probed as well: (10, 10) at the top left and (990, 340) in the bottom strip.
    for (auto point : { knobCentre, switchCentre, juce::Point<int>(10, 10), juce::Point<int>(990, 340) })
    {
        auto* hit = editor->getComponentAt(point);
        // A hit on a dialog child, such as its close button, counts as the dialog's.
        EXPECT_TRUE(hit == editor->aboutDialog.get() || editor->aboutDialog->isParentOf(hit)) << point.toString();
    }

    closeButtonOf(*editor->aboutDialog)->triggerClick();
    runPendingMessages();
    EXPECT_EQ(editor->getComponentAt(knobCentre), editor->preampKnobs[0].control.get());
    EXPECT_EQ(editor->getComponentAt(switchCentre), editor->tsSwitch.control.get());
}

TEST_F(EditorInteractionTest, DialogShowsTheCreditsAndTheLink)
{
    editor->openAboutDialog();
    const auto lines = juce::StringArray::fromLines(AboutDialog::creditsText);
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], "QUARO by Dravok");
    EXPECT_TRUE(lines[1].startsWith("The drives based on ") && lines[1].endsWith("respectively"));
    EXPECT_TRUE(lines[2].startsWith("The preamp based on "));
    EXPECT_TRUE(lines[3].startsWith("The power amp based on "));
    EXPECT_TRUE(lines[4].isEmpty());
    EXPECT_EQ(lines[5], "Ferrodyn technology");
    EXPECT_TRUE(lines[7].startsWith("Plugin development: "));

    const juce::HyperlinkButton* link = nullptr;
    const juce::Label* text = nullptr;
    for (auto* child : editor->aboutDialog->getChildren())
    {
        if (auto* l = dynamic_cast<juce::HyperlinkButton*>(child))
            link = l;
        if (auto* t = dynamic_cast<juce::Label*>(child))
            text = t;
    }
    ASSERT_NE(link, nullptr);
    ASSERT_NE(text, nullptr);
    // The link sits at y 100–120 and the text at 120–330, with close at 330, so the strips stack
    // without gaps.
    EXPECT_EQ(link->getBounds(), juce::Rectangle<int>(0, 100, 1000, 20));
    EXPECT_EQ(text->getBounds(), juce::Rectangle<int>(0, 120, 1000, 210));
    EXPECT_EQ(text->getText(), AboutDialog::creditsText);
    EXPECT_EQ(link->getButtonText(), link->getButtonText().toUpperCase());
    EXPECT_TRUE(link->getURL().toString(false).endsWith(".example/quaro"));
}
}
