/*
 * Tests how the processor saves and loads its state and how it answers program and bus-layout
 * queries. saveState and loadState wrap getStateInformation and setStateInformation. blobFromXml
 * builds a blob through the framework's own binary wrapper. allValues reads every parameter as a
 * plain value, so whole states compare with one equality. The tests check the blob's byte layout
 * and a round trip that also restores the selections. They check that broken, foreign or
 * unparseable blobs leave every value as it was, and that a partial document applies only the
 * parameters it names.
 */
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
juce::MemoryBlock saveState(FerrodynAudioProcessor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation(blob);
    return blob;
}

void loadState(FerrodynAudioProcessor& processor, const juce::MemoryBlock& blob)
{
    processor.setStateInformation(blob.getData(), static_cast<int>(blob.getSize()));
}

juce::MemoryBlock blobFromXml(const juce::String& xml)
{
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary(*juce::parseXML(xml), blob);
    return blob;
}

std::vector<float> allValues(const FerrodynAudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* parameter : processor.getParameters())
        values.push_back(dynamic_cast<juce::RangedAudioParameter*>(parameter)->convertFrom0to1(parameter->getValue()));
    return values;
}

// Moves every parameter away from its default, keeping one member of each
// selector group on, as the editor does.
void changeEverything(FerrodynAudioProcessor& processor)
{
    for (auto* base : processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(base);
        // Defaults in the upper half of the normalised range go to 0.2, the rest to 0.8.
        // Converting to plain and back snaps the target onto the parameter's steps, so a switch
        // that defaults on lands at off.
        const float away = parameter->getDefaultValue() > 0.5f ? 0.2f : 0.8f;
        parameter->setValueNotifyingHost(parameter->convertTo0to1(parameter->convertFrom0to1(away)));
    }
    // The first loop can leave several members of a group on, or none. Each selector group
    // therefore ends with only its last member on.
    for (const auto* group : { &processor.names.driveModels, &processor.names.preampChannels, &processor.names.tubeTypes })
        for (int m = 0; m < group->size(); ++m)
            setPlain(processor, (*group)[m], m == group->size() - 1 ? 1.0f : 0.0f);
}
}

TEST(State, BlobIsTheMagicLengthAndTheParameterTree)
{
    FerrodynAudioProcessor processor;
    const auto blob = saveState(processor);
    const auto* bytes = static_cast<const char*>(blob.getData());
    // Nine bytes are the four-byte tag, the four-byte length and the closing zero. The length
    // field counts what lies between them, which is why it must equal size minus 9.
    ASSERT_GT(blob.getSize(), 9u);
    EXPECT_EQ(juce::String(bytes, 4), "VC2!");
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes + 4), blob.getSize() - 9);
    EXPECT_EQ(bytes[blob.getSize() - 1], 0);

    // The text starts after the eight header bytes and is read up to the closing zero.
    const juce::String text(juce::CharPointer_UTF8(bytes + 8));
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_FALSE(text.containsChar('\n')) << "written on a single line";
    const auto xml = juce::parseXML(text);
    ASSERT_NE(xml, nullptr);
    EXPECT_TRUE(xml->hasTagName("Quaro"));
    // There is one child per parameter. The first is 6L6 although Input comes first in host order,
    // so the saved order differs from host order.
    EXPECT_EQ(xml->getNumChildElements(), 66);
    EXPECT_EQ(xml->getFirstChildElement()->getStringAttribute("id"), "6L6");
}

TEST(State, RoundTripRestoresEveryValueAndTheSelections)
{
    FerrodynAudioProcessor source;
    changeEverything(source); // ends with "SD", "HL" and "EL34" selected
    const auto blob = saveState(source);

    FerrodynAudioProcessor restored;
    loadState(restored, blob);
    EXPECT_EQ(allValues(restored), allValues(source));
    // Comparing with a fresh processor shows the round trip carried changed values, not defaults
    // on both sides.
    EXPECT_NE(allValues(restored), allValues(FerrodynAudioProcessor()));
    EXPECT_EQ(restored.ampEngine().selectedDrive(), 1);
    EXPECT_EQ(restored.ampEngine().selectedChannel(), 3);
    EXPECT_EQ(restored.ampEngine().selectedTube(), 1);
    // Restoring the HL selection leaves a Full preamp update pending, as switching a channel on
    // does.
    EXPECT_EQ(restored.ampEngine().preampUpdatePending(), DirtyLevel::Full);
}

TEST(State, ForeignOrBrokenBlobsChangeNothing)
{
    FerrodynAudioProcessor processor;
    setPlain(processor, "Input", 12.0f);
    const auto before = allValues(processor);
    const auto valid = saveState(processor);

    // These blobs are broken in different ways. One is the header alone, one has a zero length
    // field and one has a valid header over non-XML text. The last two are a well-formed tree with
    // a foreign root and a valid blob with its first tag byte changed.
    juce::MemoryBlock eightBytes(valid.getData(), 8);
    juce::MemoryBlock zeroLength(valid);
    zeroLength[4] = zeroLength[5] = zeroLength[6] = zeroLength[7] = 0;
    const char garbage[] = "VC2!\x10\x00\x00\x00not xml at all!!!";
    const juce::MemoryBlock garbageText(garbage, sizeof(garbage));
    const auto foreignRoot = blobFromXml("<Other><PARAM id=\"Input\" value=\"-6\"/></Other>");
    juce::MemoryBlock noMagic(valid);
    noMagic[0] = 'X';

    for (const juce::MemoryBlock* blob : std::initializer_list<const juce::MemoryBlock*> { &eightBytes, &zeroLength, &garbageText, &foreignRoot, &noMagic })
    {
        loadState(processor, *blob);
        EXPECT_EQ(allValues(processor), before);
    }
    // A null pointer with size zero must leave the values alone as well.
    processor.setStateInformation(nullptr, 0);
    EXPECT_EQ(allValues(processor), before);
}

// Text the framework's parser must not see. A four-byte UTF-8 lead as the
// last byte makes it step over the terminator and read past the buffer (seen
// by the address-sanitizer build; padding moves the end across the
// allocation's rounding). A processing instruction followed by text inside an
// element makes it loop forever.
TEST(State, TextTheFrameworkCannotParseSafelyChangesNothing)
{
    const juce::String declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const juce::String document = declaration + "<Quaro><PARAM id=\"Input\" value=\"-6\"/></Quaro>";
    const auto envelope = [](const juce::String& text, const char* trailingBytes) {
        const auto textBytes = text.getNumBytesAsUTF8();
        const auto trailingCount = std::strlen(trailingBytes);
        // The length counts the text and trailing bytes but not the closing zero appended below,
        // matching the size-minus-9 rule. swapIfBigEndian stores it little-endian on any host.
        const juce::uint32 lengthField = juce::ByteOrder::swapIfBigEndian(static_cast<juce::uint32>(textBytes + trailingCount));
        juce::MemoryBlock blob("VC2!", 4);
        blob.append(&lengthField, 4);
        blob.append(text.toRawUTF8(), textBytes);
        // trailingCount + 1 also copies the C string's terminator, so every blob ends with a zero
        // byte after the trailing bytes.
        blob.append(trailingBytes, trailingCount + 1);
        return blob;
    };
    std::vector<juce::MemoryBlock> blobs;
    // Up to three extra spaces shift where the blob ends, one byte at a time, with the same
    // trailing byte each time.
    for (int padding = 0; padding < 4; ++padding)
        blobs.push_back(envelope(document + juce::String::repeatedString(" ", padding), "\xF0"));
    // The empty trailing string gives a normally terminated blob, so only the processing
    // instruction followed by text is under test here.
    blobs.push_back(envelope(declaration + "<Quaro><?note?>text<PARAM id=\"Input\" value=\"-6\"/></Quaro>", ""));

    FerrodynAudioProcessor processor;
    // Every case is loaded into the same processor, so each must leave the defaults read here
    // intact.
    const auto before = allValues(processor);
    for (const auto& blob : blobs)
    {
        loadState(processor, blob);
        EXPECT_EQ(allValues(processor), before);
    }
}

TEST(State, PartialDocumentAppliesWhatItNames)
{
    FerrodynAudioProcessor processor;
    auto before = allValues(processor);
    loadState(processor, blobFromXml("<Quaro><PARAM id=\"Input\" value=\"-6\"/><PARAM id=\"Nonsense\" value=\"3\"/>"
                                     "<PARAM id=\"Preamp CL Gain\" value=\"1000\"/></Quaro>"));
    EXPECT_EQ(plain(processor, "Input"), -6.0f);
    EXPECT_EQ(plain(processor, "Preamp CL Gain"), 100.0f) << "out-of-range values are limited";
    auto after = allValues(processor);
    // Input and Preamp CL Gain sit at host indexes 0 and 19. Resetting those two entries makes the
    // comparison cover every other parameter, including the skipped unknown ID.
    after[0] = before[0];
    after[19] = before[19];
    EXPECT_EQ(after, before) << "the other parameters keep their values";
}

TEST(State, ValueThatIsNotANumberCountsAsMissing)
{
    FerrodynAudioProcessor processor;
    setPlain(processor, "Input", 12.0f);
    loadState(processor, blobFromXml("<Quaro><PARAM id=\"Input\" value=\"nan\"/><PARAM id=\"Output\" value=\"-nan\"/>"
                                     "<PARAM id=\"Preamp CL Gain\" value=\"20\"/></Quaro>"));
    // Input was 12 before loading. 0 shows that the unreadable value fell back to the default
    // rather than keeping the old value.
    EXPECT_EQ(plain(processor, "Input"), 0.0f) << "the default, not NaN";
    EXPECT_EQ(plain(processor, "Output"), 0.0f);
    EXPECT_EQ(plain(processor, "Preamp CL Gain"), 20.0f);
}

TEST(State, SelectionsFollowChangesToOnNotValues)
{
    FerrodynAudioProcessor processor;
    setPlain(processor, "HL", 1.0f); // CL and HL both on, HL selected
    EXPECT_EQ(processor.ampEngine().selectedChannel(), 3);
    // CL is written with the value it already had and HL switches off. The value of HL is still
    // applied, but neither change moves the selection.
    loadState(processor, blobFromXml("<Quaro><PARAM id=\"CL\" value=\"1\"/><PARAM id=\"HL\" value=\"0\"/></Quaro>"));
    EXPECT_EQ(plain(processor, "HL"), 0.0f);
    EXPECT_EQ(processor.ampEngine().selectedChannel(), 3) << "CL did not change, HL switching off is ignored";
}

TEST(Programs, OneUnnamedProgramThatOnlyStoresTheIndex)
{
    FerrodynAudioProcessor processor;
    EXPECT_EQ(processor.getNumPrograms(), 1);
    // Index 3 lies beyond the single program, yet it is stored and read back as is.
    processor.setCurrentProgram(3);
    EXPECT_EQ(processor.getCurrentProgram(), 3);
    EXPECT_EQ(processor.getProgramName(0), juce::String());
    // Renaming is accepted and has no effect, so the name stays empty.
    processor.changeProgramName(0, "x");
    EXPECT_EQ(processor.getProgramName(0), juce::String());
}

TEST(Buses, OnlyMonoToMonoAndStereoToStereo)
{
    FerrodynAudioProcessor processor;
    using Set = juce::AudioChannelSet;
    auto layout = [](const Set& in, const Set& out) {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add(in);
        l.outputBuses.add(out);
        return l;
    };
    // Only matching mono or stereo pairs pass. Mixed widths, a disabled input and three- or
    // four-channel sets are each rejected.
    EXPECT_TRUE(processor.checkBusesLayoutSupported(layout(Set::stereo(), Set::stereo())));
    EXPECT_TRUE(processor.checkBusesLayoutSupported(layout(Set::mono(), Set::mono())));
    EXPECT_FALSE(processor.checkBusesLayoutSupported(layout(Set::mono(), Set::stereo())));
    EXPECT_FALSE(processor.checkBusesLayoutSupported(layout(Set::stereo(), Set::mono())));
    EXPECT_FALSE(processor.checkBusesLayoutSupported(layout(Set::disabled(), Set::stereo())));
    EXPECT_FALSE(processor.checkBusesLayoutSupported(layout(Set::createLCR(), Set::createLCR())));
    EXPECT_FALSE(processor.checkBusesLayoutSupported(layout(Set::quadraphonic(), Set::quadraphonic())));
}
