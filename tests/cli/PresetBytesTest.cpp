// The preset reader on documents the framework's XML code mishandles: it must
// refuse them or return a state the processor accepts, never hang or crash.
#include "CommandError.h"
#include "Presets.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
const juce::Identifier product("Quaro");

juce::MemoryBlock bytesOf(const juce::String& text)
{
    return juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8());
}
}

TEST(PresetBytes, TextBetweenElementsStillGivesALoadableState)
{
    // A text node followed by an element whose attributes exceed the writer's
    // line length made the single-line writer pass a null pointer to strlen.
    const auto blob = presetBlobFromBytes(
        bytesOf("<Quaro>note<PARAM comment=\"an attribute longer than the sixty characters of a line\" id=\"Input\" "
                "value=\"12.0\"/></Quaro>"),
        product);
    const auto xml = juce::AudioProcessor::getXmlFromBinary(blob.getData(), static_cast<int>(blob.getSize()));
    ASSERT_NE(xml, nullptr);
    EXPECT_TRUE(xml->hasTagName("Quaro"));
    ASSERT_NE(xml->getChildByName("PARAM"), nullptr);
    EXPECT_EQ(xml->getChildByName("PARAM")->getStringAttribute("value"), "12.0");
}

TEST(PresetBytes, TextTheParserCannotReadSafelyIsRefused)
{
    const char* const documents[] = {
        // The parser never returns from a processing instruction followed by
        // text inside an element.
        "<?xml version=\"1.0\"?><Quaro><?note?>text</Quaro>",
        // A four-byte UTF-8 lead at the end makes it read past its buffer.
        "<Quaro><PARAM id=\"Input\" value=\"1\"/></Quaro>\xF0",
    };
    for (const char* document : documents)
        EXPECT_THROW(presetBlobFromBytes(juce::MemoryBlock(document, std::strlen(document)), product), CommandError) << document;
}
