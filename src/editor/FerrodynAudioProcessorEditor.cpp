/*
 * Builds the plugin window from knobs, toggles and choice boxes, each bound to a parameter through
 * an attachment, between a top row (name, version, logo) and a bottom row of processing settings.
 * Each section has one knob set per drive model, preamp channel or tube type, and all sets of a
 * section share the same cells. Only the selected set is shown. showSelectedAtConstruction sets
 * the starting visibility from the processor's values. After that, parameterChanged receives each
 * change of a listened id and passes it to applyVisibility on the message thread. The about dialog
 * is created on demand over the whole window and destroyed by its own close button.
 */
#include "editor/FerrodynAudioProcessorEditor.h"

namespace
{
// Same fill and text colours the logo paints with, so the top row reads as one strip.
const juce::Colour topRowBackground { 0xFF2F3136 };
const juce::Colour topRowText { 0xFFCCCCCC };

// The parameters whose changes show and hide controls.
juce::StringArray visibilityIds(const ParameterNames& names)
{
    // Only these toggles change what is shown. Of the modern switches, only indices 2 and 3 have
    // toggles in the window, so only those two are listened to.
    juce::StringArray ids;
    ids.addArray(names.driveModels);
    ids.addArray(names.preampChannels);
    ids.add(names.modernIds[2]);
    ids.add(names.modernIds[3]);
    ids.addArray(names.tubeTypes);
    return ids;
}

void styleTopRowLabel(juce::Label& label, const juce::String& text, juce::Justification justification)
{
    // The text is set without notification, so setting it triggers no label listeners.
    label.setText(text, juce::dontSendNotification);
    label.setJustificationType(justification);
    label.setColour(juce::Label::backgroundColourId, topRowBackground);
    label.setColour(juce::Label::textColourId, topRowText);
}
}

FerrodynAudioProcessorEditor::FerrodynAudioProcessorEditor(FerrodynAudioProcessor& owner,
                                                           juce::AudioProcessorValueTreeState& parameterState)
    : juce::AudioProcessorEditor(owner),
      processorRef(owner),
      parameters(parameterState),
      listenedIds(visibilityIds(owner.names))
{
    const ParameterNames& names = processorRef.names;

    // The io knobs use their parameter ids as captions. The other sections take their captions
    // from a word list that repeats once per set (see makeKnobs).
    ioKnobs = makeKnobs(names.ioGainIds, names.ioGainIds);
    driveKnobs = makeKnobs(names.driveKnobIds, names.driveKnobs);
    preampKnobs = makeKnobs(names.preampKnobIds, names.preampKnobs);
    powerampKnobs = makeKnobs(names.powerAmpKnobIds, names.powerAmpKnobs);

    styleTopRowLabel(nameLabel, names.productId.toString().toUpperCase(), juce::Justification::centredLeft);
    nameLabel.setFont(juce::Font("Roboto", 24.0f, juce::Font::bold));
    addAndMakeVisible(nameLabel);
    styleTopRowLabel(versionLabel, juce::String("V ") + JucePlugin_VersionString, juce::Justification::centredRight);
    addAndMakeVisible(versionLabel);
    // The logo is a member, so this captured pointer cannot outlive the editor through it.
    logo.onClick = [this] { openAboutDialog(); };
    addAndMakeVisible(logo);

    // Stage switches use the default radio group and stay independent. The drive models (group 1),
    // channels (2) and tubes (3) are exclusive within their groups.
    driveSwitch = makeToggle("Drive", names.stageSwitchIds[0]);
    preampSwitch = makeToggle("Preamp", names.stageSwitchIds[1]);
    powerampSwitch = makeToggle("Poweramp", names.stageSwitchIds[2]);
    tsSwitch = makeToggle(names.driveModels[0], names.driveModels[0], 1);
    sdSwitch = makeToggle(names.driveModels[1], names.driveModels[1], 1);
    channelSwitches = makeToggles(names.preampChannels, 2);
    brightCL = makeToggle("Bright", names.brightIds[0]);
    brightCR = makeToggle("Bright", names.brightIds[1]);
    modernSL = makeToggle("Modern", names.modernIds[2]);
    modernHL = makeToggle("Modern", names.modernIds[3]);
    contourSL = makeToggle("Contour", names.contourIds[2]);
    contourHL = makeToggle("Contour", names.contourIds[3]);
    tubeSwitches = makeToggles(names.tubeTypes, 3);
    // Registered only after every record that applyVisibility touches exists, so no notification
    // can reach an empty record.
    for (const auto& id : listenedIds)
        parameters.addParameterListener(id, this);

    makeBottomRow();
    showSelectedAtConstruction();

    // Set after the children exist; children without a look and feel of their own follow this one.
    setLookAndFeel(&lookAndFeel);
    setResizable(false, false);
    // Ten units hold input 1, drive 2, power amp 2.5 and output 1, which leaves 3.5 units for the
    // preamp column in resized.
    setSize(10 * unit, windowHeight);
}

FerrodynAudioProcessorEditor::~FerrodynAudioProcessorEditor()
{
    // Mirrors the constructor's registration, so the parameter state never calls into a destroyed
    // editor.
    for (const auto& id : listenedIds)
        parameters.removeParameterListener(id, this);
    // Cleared before the look-and-feel member goes, for the same reason as in the about dialog.
    setLookAndFeel(nullptr);
}

KnobRecord FerrodynAudioProcessorEditor::makeKnob(const juce::String& parameterId, const juce::String& captionText)
{
    KnobRecord knob;
    knob.caption = std::make_unique<juce::Label>(juce::String(), captionText.toUpperCase());
    knob.caption->setJustificationType(juce::Justification::centred);
    addAndMakeVisible(*knob.caption);

    knob.control = std::make_unique<FerrodynSlider>();
    // One past the framework's last text-box position: the value sits in the
    // knob's centre (see FerrodynLookAndFeel::getSliderLayout).
    const auto centred = static_cast<juce::Slider::TextEntryBoxPosition>(juce::Slider::TextBoxBelow + 1);
    knob.control->setSliderStyle(juce::Slider::RotaryVerticalDrag);
    // Half a unit wide, matching the knob's centre.
    knob.control->setTextBoxStyle(centred, false, unit / 2, textHeight);
    addAndMakeVisible(*knob.control);
    // The attachment comes last, after style and text box are set. It holds the control by
    // reference, which ControlRecord's member order keeps valid until the attachment is gone.
    knob.attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(parameters, parameterId, *knob.control);
    return knob;
}

std::vector<KnobRecord> FerrodynAudioProcessorEditor::makeKnobs(const juce::StringArray& parameterIds,
                                                                 const juce::StringArray& knobWords)
{
    std::vector<KnobRecord> knobs;
    knobs.reserve(static_cast<size_t>(parameterIds.size()));
    for (int i = 0; i < parameterIds.size(); ++i)
        knobs.push_back(makeKnob(parameterIds[i], knobWords[i % knobWords.size()]));
    return knobs;
}

ToggleRecord FerrodynAudioProcessorEditor::makeToggle(const juce::String& text, const juce::String& parameterId, int radioGroup)
{
    ToggleRecord toggle;
    toggle.control = std::make_unique<juce::ToggleButton>(text.toUpperCase());
    toggle.control->setRadioGroupId(radioGroup);
    addAndMakeVisible(*toggle.control);
    toggle.attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(parameters, parameterId, *toggle.control);
    return toggle;
}

std::vector<ToggleRecord> FerrodynAudioProcessorEditor::makeToggles(const juce::StringArray& parameterIds, int radioGroup)
{
    std::vector<ToggleRecord> toggles;
    toggles.reserve(static_cast<size_t>(parameterIds.size()));
    // Each toggle is labelled with its own parameter id.
    for (const auto& id : parameterIds)
        toggles.push_back(makeToggle(id, id, radioGroup));
    return toggles;
}

ChoiceRecord FerrodynAudioProcessorEditor::makeChoice(const juce::String& parameterId, const juce::StringArray& choices)
{
    ChoiceRecord choice;
    choice.control = std::make_unique<juce::ComboBox>();
    // Item ids start at 1 because a ComboBox reserves id 0 for "nothing selected".
    choice.control->addItemList(choices, 1);
    addAndMakeVisible(*choice.control);
    choice.attachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment>(parameters, parameterId, *choice.control);
    return choice;
}

void FerrodynAudioProcessorEditor::makeBottomRow()
{
    const ParameterNames& names = processorRef.names;

    oversamplingControl.caption = std::make_unique<juce::Label>(juce::String(), names.oversamplingId.toUpperCase());
    oversamplingControl.caption->setJustificationType(juce::Justification::centredLeft);
    addAndMakeVisible(*oversamplingControl.caption);
    oversamplingControl.control = std::make_unique<juce::Slider>(juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
    oversamplingControl.control->setTextBoxStyle(juce::Slider::TextBoxRight, false, unit, textHeight);
    oversamplingControl.control->setTextValueSuffix("x");
    // A click on the track does not jump to the clicked value, so the oversampling factor changes
    // only by deliberate dragging.
    oversamplingControl.control->setSliderSnapsToMousePosition(false);
    addAndMakeVisible(*oversamplingControl.control);
    oversamplingControl.attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(
        parameters, names.oversamplingId, *oversamplingControl.control);

    offlineControl = makeChoice(names.offlineOversamplingId, names.offlineOversamplingChoices);
    modeControl = makeChoice(names.processingModeId, names.processingModeChoices);
}

void FerrodynAudioProcessorEditor::showSelectedAtConstruction()
{
    const ParameterNames& names = processorRef.names;
    // The drive model counts as 1 whenever the sd switch is on, and 0 otherwise.
    const int driveModel = processorRef.sdValue()->load() != 0.0f ? 1 : 0;
    const int channel = processorRef.selectedChannel();
    const int tube = processorRef.selectedTube();

    // Captions of hidden knobs stay shown: every set of a section has the same
    // captions in the same places.
    for (size_t i = 0; i < driveKnobs.size(); ++i)
        driveKnobs[i].control->setVisible(static_cast<int>(i) / names.driveKnobs.size() == driveModel);
    for (size_t i = 0; i < preampKnobs.size(); ++i)
        preampKnobs[i].control->setVisible(static_cast<int>(i) / names.preampKnobs.size() == channel);
    for (size_t i = 0; i < powerampKnobs.size(); ++i)
        powerampKnobs[i].control->setVisible(static_cast<int>(i) / names.powerAmpKnobs.size() == tube);

    // One voicing switch per channel. Channels 2 and 3 also show their contour switches here.
    brightCL.setVisible(channel == 0);
    brightCR.setVisible(channel == 1);
    modernSL.setVisible(channel == 2);
    contourSL.setVisible(channel == 2);
    modernHL.setVisible(channel == 3);
    contourHL.setVisible(channel == 3);
}

void FerrodynAudioProcessorEditor::parameterChanged(const juce::String& parameterID, float newValue)
{
    // On the message thread the new value is applied at once.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        applyVisibility(parameterID, newValue);
        return;
    }

    // Host automation may arrive on the audio thread: the components are
    // touched only on the message thread, and not at all once the window has
    // been closed. The value is read again when the call runs, so a change
    // made meanwhile on the message thread is not overtaken by a stale one.
    juce::MessageManager::callAsync([editor = safeThis, parameterID] {
        if (editor != nullptr)
            editor->applyVisibility(parameterID, editor->parameters.getRawParameterValue(parameterID)->load());
    });
}

void FerrodynAudioProcessorEditor::applyVisibility(const juce::String& parameterID, float newValue)
{
    const ParameterNames& names = processorRef.names;
    // Any non-zero value counts as on. When the selection moves within a radio group, each toggle
    // reports its own change, so the old set is hidden by its false value and the new one shown by
    // its true value.
    const bool on = newValue != 0.0f;

    // Set s of size n occupies indices s*n .. s*n+n-1. With six preamp knobs per channel, channel
    // 2 covers 12..17. Each record's setVisible switches the caption too.
    auto showSet = [on](std::vector<KnobRecord>& knobs, int set, int setSize) {
        for (int k = 0; k < setSize; ++k)
            knobs[static_cast<size_t>(set * setSize + k)].setVisible(on);
    };

    // Families are checked in order and the first match wins. indexOf returns -1 when the id is
    // not in a family.
    if (const int model = names.driveModels.indexOf(parameterID); model >= 0)
    {
        showSet(driveKnobs, model, names.driveKnobs.size());
    }
    else if (const int channel = names.preampChannels.indexOf(parameterID); channel >= 0)
    {
        showSet(preampKnobs, channel, names.preampKnobs.size());
        switch (channel)
        {
        case 0: brightCL.setVisible(on); break;
        case 1: brightCR.setVisible(on); break;
        case 2:
            modernSL.setVisible(on);
            // A channel's contour switch shows only while both the channel and its modern switch
            // are on.
            contourSL.setVisible(on && modernSL.control->getToggleState());
            break;
        case 3:
            modernHL.setVisible(on);
            contourHL.setVisible(on && modernHL.control->getToggleState());
            break;
        default: break;
        }
    }
    else if (const int modern = names.modernIds.indexOf(parameterID); modern >= 0)
    {
        // Only modern ids 2 and 3 are listened to, so no other index arrives here.
        if (modern == 2)
            contourSL.setVisible(modernSL.control->getToggleState());
        else if (modern == 3)
            contourHL.setVisible(modernHL.control->getToggleState());
    }
    else if (const int tube = names.tubeTypes.indexOf(parameterID); tube >= 0)
    {
        showSet(powerampKnobs, tube, names.powerAmpKnobs.size());
    }
}

void FerrodynAudioProcessorEditor::openAboutDialog()
{
    // Assigning a new dialog replaces any one already open. Its close action resets this pointer
    // and removes the panel.
    aboutDialog = std::make_unique<AboutDialog>([this] { aboutDialog.reset(); });
    addAndMakeVisible(*aboutDialog);
    // Added last and given the full bounds, the dialog sits above every control and takes their
    // clicks.
    aboutDialog->setBounds(getLocalBounds());
}

void FerrodynAudioProcessorEditor::paint(juce::Graphics& g)
{
    g.fillAll(getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
}

void FerrodynAudioProcessorEditor::placeKnobs(juce::Rectangle<int> row, int offset, std::initializer_list<KnobRecord*> knobs)
{
    // Each knob gets one unit-wide cell, starting after the offset. The caption takes its top
    // textHeight and the knob the rest, inset by 7 px.
    row.removeFromLeft(offset);
    for (auto* knob : knobs)
    {
        auto cell = row.removeFromLeft(unit);
        knob->caption->setBounds(cell.removeFromTop(textHeight));
        knob->control->setBounds(cell.reduced(7));
    }
}

void FerrodynAudioProcessorEditor::resized()
{
    const ParameterNames& names = processorRef.names;
    const int halfUnit = unit / 2;
    const int driveWidth = 2 * unit;
    const int powerampWidth = 5 * unit / 2;

    auto area = getLocalBounds();
    // Rows are cut from both ends: top and switch rows from above; bottom, selector and voicing
    // rows from below. The knob area is what remains in between.
    auto topRow = area.removeFromTop(rowHeight);
    auto switchRow = area.removeFromTop(rowHeight);
    auto bottomRow = area.removeFromBottom(textHeight);
    auto selectorRow = area.removeFromBottom(rowHeight);
    auto voicingRow = area.removeFromBottom(rowHeight);
    auto knobArea = area;

    logo.setBounds(topRow.removeFromLeft(2 * rowHeight));
    versionLabel.setBounds(topRow.removeFromRight(unit));
    nameLabel.setBounds(topRow);

    // Columns: input, drive, preamp (whatever is left), power amp, output.
    auto inputColumn = knobArea.removeFromLeft(unit);
    auto driveColumn = knobArea.removeFromLeft(driveWidth);
    auto outputColumn = knobArea.removeFromRight(unit);
    auto powerampColumn = knobArea.removeFromRight(powerampWidth);
    auto preampColumn = knobArea;
    const int preampWidth = preampColumn.getWidth();

    // Skipping the input column lines each stage switch up with its column.
    switchRow.removeFromLeft(unit);
    driveSwitch.control->setBounds(switchRow.removeFromLeft(driveWidth));
    preampSwitch.control->setBounds(switchRow.removeFromLeft(preampWidth));
    powerampSwitch.control->setBounds(switchRow.removeFromLeft(powerampWidth));

    // Both lambdas take the column by value, so every set is cut from the same untouched column
    // and lands in the same cells.
    const int cellHeight = knobArea.getHeight() / 2;
    auto topHalf = [cellHeight](juce::Rectangle<int> column) { return column.removeFromTop(cellHeight); };
    auto bottomHalf = [cellHeight](juce::Rectangle<int> column) { return column.withTrimmedTop(cellHeight); };

    placeKnobs(topHalf(inputColumn), 0, { &ioKnobs[0] });
    placeKnobs(topHalf(outputColumn), 0, { &ioKnobs[1] });

    for (int model = 0; model < names.driveModels.size(); ++model)
    {
        auto* knobs = &driveKnobs[static_cast<size_t>(model * names.driveKnobs.size())];
        // A 2-unit drive column fits one centred knob on top (offset half a unit) over two knobs
        // below.
        placeKnobs(topHalf(driveColumn), halfUnit, { &knobs[1] });
        placeKnobs(bottomHalf(driveColumn), 0, { &knobs[0], &knobs[2] });
    }
    for (int channel = 0; channel < names.preampChannels.size(); ++channel)
    {
        auto* knobs = &preampKnobs[static_cast<size_t>(channel * names.preampKnobs.size())];
        // Three knobs fill 3 of the preamp's 3.5 units. Shifting the lower row by half a unit
        // staggers it against the upper row.
        placeKnobs(topHalf(preampColumn), 0, { &knobs[0], &knobs[4], &knobs[5] });
        placeKnobs(bottomHalf(preampColumn), halfUnit, { &knobs[1], &knobs[2], &knobs[3] });
    }
    for (int tube = 0; tube < names.tubeTypes.size(); ++tube)
    {
        auto* knobs = &powerampKnobs[static_cast<size_t>(tube * names.powerAmpKnobs.size())];
        // In the 2.5-unit power amp column, two knobs per row plus the half-unit shift fill the
        // width.
        placeKnobs(topHalf(powerampColumn), 0, { &knobs[0], &knobs[1] });
        placeKnobs(bottomHalf(powerampColumn), halfUnit, { &knobs[2], &knobs[3] });
    }

    // Selector row, left to right: the drive models, then the channels and the
    // tubes at whole fractions of their columns' widths.
    selectorRow.removeFromLeft(unit);
    tsSwitch.control->setBounds(selectorRow.removeFromLeft(unit));
    sdSwitch.control->setBounds(selectorRow.removeFromLeft(unit));
    // Integer division drops the remainder. For example, 350 px over four switches gives 87 px
    // each, and 2 px stay empty at the end.
    const int channelWidth = preampWidth / static_cast<int>(channelSwitches.size());
    for (auto& channel : channelSwitches)
        channel.control->setBounds(selectorRow.removeFromLeft(channelWidth));
    const int tubeWidth = powerampWidth / static_cast<int>(tubeSwitches.size());
    for (auto& tube : tubeSwitches)
        tube.control->setBounds(selectorRow.removeFromLeft(tubeWidth));

    // Voicing switches of the channels that are never shown together share a
    // place; each is two channel switches wide.
    voicingRow.removeFromLeft(preampColumn.getX());
    const auto firstVoicing = voicingRow.removeFromLeft(2 * channelWidth);
    const auto secondVoicing = voicingRow.removeFromLeft(2 * channelWidth);
    // Bright and contour switches share the first place, and the modern switches the second.
    // Channels 2 and 3 show a contour switch next to a modern switch.
    for (auto* toggle : { &brightCL, &brightCR, &contourSL, &contourHL })
        toggle->control->setBounds(firstVoicing);
    for (auto* toggle : { &modernSL, &modernHL })
        toggle->control->setBounds(secondVoicing);

    // The caption takes the left 1.5 units and the two choice boxes take 1.5 units each from the
    // right. The oversampling slider gets the middle.
    const int wideCell = 3 * unit / 2;
    oversamplingControl.caption->setBounds(bottomRow.removeFromLeft(wideCell));
    modeControl.control->setBounds(bottomRow.removeFromRight(wideCell));
    offlineControl.control->setBounds(bottomRow.removeFromRight(wideCell));
    oversamplingControl.control->setBounds(bottomRow);
}
