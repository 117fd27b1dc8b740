/*
 * Checks the editor's fixed geometry and texts against literal values: the window size, the places
 * of the header, switches and bottom-row controls, the knob cells of every section, and the
 * capitalised captions. expectCell turns a cell origin into the expected caption and knob
 * rectangles, so each section test lists only origins. Sets that alternate, such as the drive
 * models, preamp channels and tubes, are given identical cells.
 */
#include "editor/EditorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Rect = juce::Rectangle<int>;

class EditorLayoutTest : public ::testing::Test, protected EditorFixture
{
protected:
    void SetUp() override { open(); }

    // A knob cell: caption along the top, the knob inset by 7 below it.
    static void expectCell(const KnobRecord& knob, int x, int y)
    {
        EXPECT_EQ(knob.caption->getBounds(), Rect(x, y, 100, 20)) << knob.caption->getText();
        EXPECT_EQ(knob.control->getBounds(), Rect(x + 7, y + 27, 86, 71)) << knob.caption->getText();
    }
};

TEST_F(EditorLayoutTest, WindowIsAFixedThousandByThreeFifty)
{
    EXPECT_EQ(editor->getWidth(), 1000);
    EXPECT_EQ(editor->getHeight(), 350);
    EXPECT_FALSE(editor->isResizable());
    // The editor from createEditor is held by a temporary unique_ptr, so it is destroyed at the
    // end of the statement.
    EXPECT_NE(dynamic_cast<FerrodynAudioProcessorEditor*>(std::unique_ptr<juce::AudioProcessorEditor>(processor.createEditor()).get()), nullptr);
}

TEST_F(EditorLayoutTest, TopRowsSwitchesAndBottomRowSitInTheirPlaces)
{
    // The rows are the header (0–30), group switches (30–60), voicing switches (270–300), selector
    // switches (300–330) and bottom strip (330–350); the bright and contour switches share (300,
    // 270), and the modern switches share (474, 270).
    const std::pair<const juce::Component*, Rect> table[] = {
        { &editor->logo, { 0, 0, 60, 30 } },
        { &editor->nameLabel, { 60, 0, 840, 30 } },
        { &editor->versionLabel, { 900, 0, 100, 30 } },
        { editor->driveSwitch.control.get(), { 100, 30, 200, 30 } },
        { editor->preampSwitch.control.get(), { 300, 30, 350, 30 } },
        { editor->powerampSwitch.control.get(), { 650, 30, 250, 30 } },
        { editor->brightCL.control.get(), { 300, 270, 174, 30 } },
        { editor->brightCR.control.get(), { 300, 270, 174, 30 } },
        { editor->contourSL.control.get(), { 300, 270, 174, 30 } },
        { editor->contourHL.control.get(), { 300, 270, 174, 30 } },
        { editor->modernSL.control.get(), { 474, 270, 174, 30 } },
        { editor->modernHL.control.get(), { 474, 270, 174, 30 } },
        { editor->tsSwitch.control.get(), { 100, 300, 100, 30 } },
        { editor->sdSwitch.control.get(), { 200, 300, 100, 30 } },
        { editor->channelSwitches[0].control.get(), { 300, 300, 87, 30 } },
        { editor->channelSwitches[1].control.get(), { 387, 300, 87, 30 } },
        { editor->channelSwitches[2].control.get(), { 474, 300, 87, 30 } },
        { editor->channelSwitches[3].control.get(), { 561, 300, 87, 30 } },
        { editor->tubeSwitches[0].control.get(), { 648, 300, 125, 30 } },
        { editor->tubeSwitches[1].control.get(), { 773, 300, 125, 30 } },
        { editor->oversamplingControl.caption.get(), { 0, 330, 150, 20 } },
        { editor->oversamplingControl.control.get(), { 150, 330, 550, 20 } },
        { editor->offlineControl.control.get(), { 700, 330, 150, 20 } },
        { editor->modeControl.control.get(), { 850, 330, 150, 20 } },
    };
    // Each failure prints the component's name and its actual bounds.
    for (const auto& [component, bounds] : table)
        EXPECT_EQ(component->getBounds(), bounds) << component->getName() << " " << component->getBounds().toString();
}

TEST_F(EditorLayoutTest, KnobCellsFollowTheSectionGrid)
{
    // Input sits at the left edge and output at the right, both in the top knob row at y 60.
    expectCell(editor->ioKnobs[0], 0, 60);
    expectCell(editor->ioKnobs[1], 900, 60);

    for (int model = 0; model < 2; ++model)
    {
        // Each drive model owns three consecutive knobs, so model 1 starts at index 3; both models
        // use the same cells.
        const auto* knobs = &editor->driveKnobs[static_cast<size_t>(model * 3)];
        expectCell(knobs[0], 100, 165); // Gain
        expectCell(knobs[1], 150, 60);  // Tone
        expectCell(knobs[2], 200, 165); // Level
    }
    // Six knobs per channel, starting at index channel * 6; the knobs alternate between the rows
    // at y 60 and y 165.
    for (int channel = 0; channel < 4; ++channel)
    {
        // Gain, Bass, Middle, Treble, Presence, Volume
        const juce::Point<int> cells[] = { { 300, 60 }, { 350, 165 }, { 450, 165 }, { 550, 165 }, { 400, 60 }, { 500, 60 } };
        for (size_t k = 0; k < 6; ++k)
            expectCell(editor->preampKnobs[static_cast<size_t>(channel) * 6 + k], cells[k].x, cells[k].y);
    }
    for (int tube = 0; tube < 2; ++tube)
    {
        // Four knobs per tube, so tube 1 starts at index 4.
        const auto* knobs = &editor->powerampKnobs[static_cast<size_t>(tube * 4)];
        expectCell(knobs[0], 650, 60);  // Master
        expectCell(knobs[1], 750, 60);  // Level
        expectCell(knobs[2], 700, 165); // Presence
        expectCell(knobs[3], 800, 165); // Depth
    }
}

TEST_F(EditorLayoutTest, KnobValueSitsInTheKnobsCentreAndLetsClicksThrough)
{
    auto& knob = *editor->preampKnobs[0].control;
    juce::Label* valueBox = nullptr;
    for (auto* child : knob.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            valueBox = label;

    ASSERT_NE(valueBox, nullptr);
    // Inside the 86x71 knob, (18, 25, 50, 20) centres the box: 18 + 25 = 43 across and 25 + 10 =
    // 35 down.
    EXPECT_EQ(valueBox->getBounds(), Rect(18, 25, 50, 20));
    EXPECT_EQ(valueBox->getText(), "50");
    // A press on the value lands on the knob itself.
    EXPECT_EQ(editor->getComponentAt(knob.getBounds().getCentre()), &knob);
}

TEST_F(EditorLayoutTest, CaptionsAndTextsReadInCapitals)
{
    EXPECT_EQ(editor->nameLabel.getText(), "QUARO");
    EXPECT_EQ(editor->versionLabel.getText(), "V 1.0.8");
    EXPECT_EQ(editor->ioKnobs[1].caption->getText(), "OUTPUT");
    // Index 4 is the second model's Tone (3 + 1), 23 the fourth channel's Volume (3 * 6 + 5), and
    // powerampKnobs[7] the second tube's Depth (4 + 3).
    EXPECT_EQ(editor->driveKnobs[4].caption->getText(), "TONE");
    EXPECT_EQ(editor->preampKnobs[23].caption->getText(), "VOLUME");
    EXPECT_EQ(editor->powerampKnobs[7].caption->getText(), "DEPTH");
    EXPECT_EQ(editor->powerampSwitch.control->getButtonText(), "POWERAMP");
    EXPECT_EQ(editor->contourHL.control->getButtonText(), "CONTOUR");
    EXPECT_EQ(editor->tubeSwitches[1].control->getButtonText(), "EL34");
    EXPECT_EQ(editor->oversamplingControl.caption->getText(), "OVERSAMPLING");
    // The oversampling values, the offline choice and the mode items keep mixed case, unlike the
    // captions.
    EXPECT_EQ(editor->oversamplingControl.control->getTextFromValue(4.0), "4x");
    EXPECT_EQ(editor->offlineControl.control->getText(), "Offline - Same");
    EXPECT_EQ(editor->modeControl.control->getItemText(2), "Auto");
}
}
