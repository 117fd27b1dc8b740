/*
 * Checks which knobs and voicing switches the editor shows for the selector parameters, both at
 * open and after later changes. The knob arrays hold fixed-size sets back to back: 3 per drive
 * model, 6 per preamp channel and 4 per tube. setShown fails a test if any set is only partly
 * shown. Changes made on the message thread apply at once. Changes from another thread apply only
 * when runPendingMessages delivers them, and are dropped if the window is gone. Each test opens
 * the editor itself, so parameters can be set before the window exists.
 */
#include "editor/EditorTestSupport.h"

#include <gtest/gtest.h>
#include <thread>

namespace
{
class EditorVisibilityTest : public ::testing::Test, protected EditorFixture
{
protected:
    // Whether the knobs of set `set` (a model, channel or tube) are shown,
    // checked knob by knob: all shown gives true, all hidden false.
    static bool setShown(const std::vector<KnobRecord>& knobs, int set, int setSize)
    {
        // For example, set 2 of size 6 covers indices 12 to 17.
        int shown = 0;
        for (int k = 0; k < setSize; ++k)
            shown += knobs[static_cast<size_t>(set * setSize + k)].control->isVisible() ? 1 : 0;
        EXPECT_TRUE(shown == 0 || shown == setSize) << "set " << set << " is half shown";
        return shown == setSize;
    }

    bool preampShown(int channel) const { return setShown(editor->preampKnobs, channel, 6); }

    // Any hidden caption gives false; unlike setShown, a mixed set is not reported.
    static bool captionsShown(const std::vector<KnobRecord>& knobs, int set, int setSize)
    {
        for (int k = 0; k < setSize; ++k)
            if (!knobs[static_cast<size_t>(set * setSize + k)].caption->isVisible())
                return false;
        return true;
    }
};

TEST_F(EditorVisibilityTest, DefaultsShowTheFirstMemberOfEachGroup)
{
    open();
    EXPECT_TRUE(setShown(editor->driveKnobs, 0, 3));
    EXPECT_FALSE(setShown(editor->driveKnobs, 1, 3));
    EXPECT_TRUE(preampShown(0));
    for (int channel = 1; channel < 4; ++channel)
        EXPECT_FALSE(preampShown(channel));
    EXPECT_TRUE(setShown(editor->powerampKnobs, 0, 4));
    EXPECT_FALSE(setShown(editor->powerampKnobs, 1, 4));
    EXPECT_TRUE(editor->ioKnobs[0].control->isVisible() && editor->ioKnobs[1].control->isVisible());
    // Of the voicing switches, only brightCL shows by default, matching the CL channel.
    EXPECT_TRUE(editor->brightCL.control->isVisible());
    for (auto* hidden : { &editor->brightCR, &editor->modernSL, &editor->modernHL, &editor->contourSL, &editor->contourHL })
        EXPECT_FALSE(hidden->control->isVisible());
}

TEST_F(EditorVisibilityTest, OpeningWithSdOnShowsSdKnobsWhateverTsSays)
{
    setPlain(processor, "SD", 1.0f); // "TS" stays on as well
    setPlain(processor, "EL34", 1.0f);
    open();

    // When both drive flags are on at open, the SD set is shown and the TS set hidden.
    EXPECT_TRUE(setShown(editor->driveKnobs, 1, 3));
    EXPECT_FALSE(setShown(editor->driveKnobs, 0, 3));
    EXPECT_TRUE(setShown(editor->powerampKnobs, 1, 4));
    EXPECT_FALSE(setShown(editor->powerampKnobs, 0, 4));
    // The radio group keeps one member on.
    EXPECT_TRUE(editor->sdSwitch.control->getToggleState());
    EXPECT_FALSE(editor->tsSwitch.control->getToggleState());
}

TEST_F(EditorVisibilityTest, SelectingSlThenModernShowsContourWhereBrightWas)
{
    open();
    // sendNotificationSync makes the parameters and visibility update before the next line runs.
    editor->channelSwitches[2].control->setToggleState(true, juce::sendNotificationSync);

    EXPECT_EQ(plain(processor, "CL"), 0.0f);
    EXPECT_EQ(processor.selectedChannel(), 2);
    EXPECT_FALSE(preampShown(0));
    EXPECT_FALSE(captionsShown(editor->preampKnobs, 0, 6));
    EXPECT_TRUE(preampShown(2));
    EXPECT_TRUE(captionsShown(editor->preampKnobs, 2, 6));
    EXPECT_FALSE(editor->brightCL.control->isVisible());
    EXPECT_TRUE(editor->modernSL.control->isVisible());
    // After switching to SL at run time with Modern off, contour stays hidden; opening with SL
    // selected behaves differently, as the last test shows.
    EXPECT_FALSE(editor->contourSL.control->isVisible());

    editor->modernSL.control->setToggleState(true, juce::sendNotificationSync);
    EXPECT_EQ(plain(processor, "Preamp SL Modern"), 1.0f);
    EXPECT_TRUE(editor->contourSL.control->isVisible());
    // Contour takes the rectangle that brightCL had.
    EXPECT_EQ(editor->contourSL.control->getBounds(), editor->brightCL.control->getBounds());

    // Back to CL: the SL set and its voicing switches go.
    editor->channelSwitches[0].control->setToggleState(true, juce::sendNotificationSync);
    EXPECT_TRUE(preampShown(0));
    EXPECT_FALSE(preampShown(2));
    EXPECT_TRUE(editor->brightCL.control->isVisible());
    EXPECT_FALSE(editor->modernSL.control->isVisible());
    EXPECT_FALSE(editor->contourSL.control->isVisible());
}

TEST_F(EditorVisibilityTest, ModernAutomatedOnTheMessageThreadShowsContourOverClChannel)
{
    open();
    // On the message thread the change applies without pumping messages.
    setPlain(processor, "Preamp SL Modern", 1.0f);

    // SL's contour shows even though CL is selected, next to brightCL, while the SL knobs and the
    // Modern switch stay hidden.
    EXPECT_TRUE(editor->contourSL.control->isVisible());
    EXPECT_TRUE(editor->brightCL.control->isVisible());
    EXPECT_TRUE(preampShown(0));
    EXPECT_FALSE(preampShown(2));
    EXPECT_FALSE(editor->modernSL.control->isVisible());
}

TEST_F(EditorVisibilityTest, ChangesFromAnotherThreadApplyOnlyOnTheMessageThread)
{
    open();
    // After join, nothing on screen may change until messages are pumped.
    std::thread automation([this] {
        setPlain(processor, "Preamp HL Modern", 1.0f);
        setPlain(processor, "EL34", 1.0f);
        setPlain(processor, "6L6", 0.0f);
    });
    automation.join();

    EXPECT_FALSE(editor->contourHL.control->isVisible());
    EXPECT_TRUE(setShown(editor->powerampKnobs, 0, 4));
    EXPECT_FALSE(setShown(editor->powerampKnobs, 1, 4));

    // Pumping delivers the queued updates, which show contour and swap the tube sets.
    runPendingMessages();
    EXPECT_TRUE(editor->modernHL.control->getToggleState());
    EXPECT_TRUE(editor->contourHL.control->isVisible());
    EXPECT_FALSE(setShown(editor->powerampKnobs, 0, 4));
    EXPECT_TRUE(setShown(editor->powerampKnobs, 1, 4));
}

TEST_F(EditorVisibilityTest, ChangeFromAnotherThreadAfterTheWindowClosedIsDropped)
{
    open();
    std::thread automation([this] { setPlain(processor, "SD", 1.0f); });
    automation.join();
    // SD's update is still queued when the window is destroyed.
    editor.reset();

    runPendingMessages(); // must not reach the destroyed window

    open();
    // The new window reads SD from the processor at open, so dropping the queued update loses
    // nothing.
    EXPECT_TRUE(setShown(editor->driveKnobs, 1, 3));
}

TEST_F(EditorVisibilityTest, OpeningWithSlSelectedShowsContourUntilSlOrModernChanges)
{
    setPlain(processor, "SL", 1.0f);
    open();

    EXPECT_TRUE(preampShown(2));
    EXPECT_FALSE(preampShown(0));
    EXPECT_FALSE(editor->brightCL.control->isVisible());
    EXPECT_TRUE(editor->modernSL.control->isVisible());
    EXPECT_FALSE(editor->modernSL.control->getToggleState());
    // At open, contourSL shows even with Modern off.
    EXPECT_TRUE(editor->contourSL.control->isVisible());

    setPlain(processor, "Preamp SL Modern", 1.0f);
    EXPECT_TRUE(editor->contourSL.control->isVisible());
    // Turning Modern off afterwards hides contour, so the open-time state lasts only until Modern
    // changes.
    setPlain(processor, "Preamp SL Modern", 0.0f);
    EXPECT_FALSE(editor->contourSL.control->isVisible());
}
}
