/*
 * Turns a saved-state blob into XML in two steps. xmlFromStateBlob checks the eight-byte header
 * and limits the text to the shorter of the declared and actual lengths. parseStateXml then
 * refuses text that is invalid UTF-8 or holds any processing instruction besides a leading
 * declaration. Each refusal returns nullptr.
 */
#include "core/plugin/StateBlob.h"

#include <cstring>

std::unique_ptr<juce::XmlElement> parseStateXml(const char* text, int size)
{
    if (text == nullptr || size <= 0)
        return nullptr;
    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark(text))
    {
        text += 3;
        size -= 3;
    }
    // The text ends at the first zero byte or at size, whichever comes first.
    const auto length = static_cast<int>(strnlen(text, static_cast<std::size_t>(size)));
    if (!juce::CharPointer_UTF8::isValidString(text, length))
        return nullptr;

    const auto document = juce::String::fromUTF8(text, length).trimStart();
    int bodyStart = 0;
    if (document.startsWith("<?xml"))
    {
        bodyStart = document.indexOf("?>");
        if (bodyStart < 0)
            return nullptr;
        bodyStart += 2;
    }
    // Any "<?" found after the declaration refuses the whole document.
    if (document.indexOf(bodyStart, "<?") >= 0)
        return nullptr;
    return juce::parseXML(document);
}

std::unique_ptr<juce::XmlElement> xmlFromStateBlob(const void* data, int sizeInBytes)
{
    constexpr int headerSize = 8;
    constexpr juce::uint32 magicNumber = 0x21324356; // "VC2!"
    if (data == nullptr || sizeInBytes <= headerSize)
        return nullptr;

    const auto* bytes = static_cast<const char*>(data);
    if (juce::ByteOrder::littleEndianInt(bytes) != magicNumber)
        return nullptr;
    const auto declaredLength = static_cast<int>(juce::ByteOrder::littleEndianInt(bytes + 4));
    // A declared length larger than the bytes present is cut down to them; a zero or negative
    // declared length ends in nullptr through parseStateXml's size check.
    return parseStateXml(bytes + headerSize, juce::jmin(sizeInBytes - headerSize, declaredLength));
}
