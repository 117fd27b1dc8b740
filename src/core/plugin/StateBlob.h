#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Reading saved states, guarded against two faults of the framework's XML
// parser that hostile or corrupted bytes would otherwise reach:
// - on a malformed UTF-8 multi-byte sequence it steps over the end of its
//   buffer;
// - on a processing instruction followed by text inside an element it loops
//   forever.
// Such text counts as no XML. No state this product writes contains either:
// its text is UTF-8 and its only processing instruction is the declaration.

// The document in `size` bytes of UTF-8 text (up to the first zero byte), or
// nullptr when they are not XML or are refused.
std::unique_ptr<juce::XmlElement> parseStateXml(const char* text, int size);

// The XML a saved-state blob carries in the framework's envelope (magic
// number, length, text), or nullptr when the bytes are no such blob.
std::unique_ptr<juce::XmlElement> xmlFromStateBlob(const void* data, int sizeInBytes);
