/*
 * Turns preset files into state blobs the processor accepts, and writes the processor's state back
 * out. Loading reads the file, normalises it through presetBlobFromBytes and passes the result to
 * setStateInformation. Saving goes through writeFileSafely.
 */
#include "Presets.h"

#include "CommandError.h"
#include "SafeFileWriter.h"

#include "core/plugin/StateBlob.h"

juce::MemoryBlock presetBlobFromBytes(const juce::MemoryBlock& bytes, const juce::Identifier& expectedRoot)
{
    // Both parsers take an int length, so the size is clamped to the int range; bytes beyond that
    // limit are not looked at.
    const int size = static_cast<int>(std::min<std::size_t>(bytes.getSize(), std::numeric_limits<int>::max()));
    std::unique_ptr<juce::XmlElement> xml = xmlFromStateBlob(bytes.getData(), size);
    // Bytes that are not a saved blob are tried as plain XML text, so a state written as text also
    // loads.
    if (xml == nullptr)
        xml = parseStateXml(static_cast<const char*>(bytes.getData()), size);
    if (xml == nullptr)
        throw CommandError("neither a saved state nor its XML");
    if (!xml->hasTagName(expectedRoot.toString()))
        throw CommandError(("a state of '" + xml->getTagName() + "', not of " + expectedRoot.toString()).toStdString());

    // Written as the tree the processor would keep: the framework's
    // single-line writer crashes on a text node followed by an element with
    // long attributes, and the processor drops text nodes anyway.
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary(*juce::ValueTree::fromXml(*xml).createXml(), blob);
    return blob;
}

void loadPreset(FerrodynAudioProcessor& processor, const juce::File& file)
{
    const auto fail = [&](const juce::String& why) {
        throw CommandError(("cannot use preset '" + file.getFullPathName() + "': " + why).toStdString());
    };
    juce::MemoryBlock bytes;
    if (!file.existsAsFile() || !file.loadFileAsData(bytes))
        fail("cannot read it");
    try
    {
        const auto blob = presetBlobFromBytes(bytes, processor.names.productId);
        processor.setStateInformation(blob.getData(), static_cast<int>(blob.getSize()));
    }
    catch (const CommandError& error)
    {
        // Errors from presetBlobFromBytes are rethrown through fail, so the message also names the
        // preset file.
        fail(error.what());
    }
}

void savePreset(FerrodynAudioProcessor& processor, const juce::File& file)
{
    juce::MemoryBlock blob;
    processor.getStateInformation(blob);
    writeFileSafely(file, [&](const juce::File& temporary) { return temporary.replaceWithData(blob.getData(), blob.getSize()); });
}
