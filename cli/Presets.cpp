#include "Presets.h"

#include "CommandError.h"
#include "SafeFileWriter.h"

namespace
{
[[noreturn]] void fail(const juce::File& file, const juce::String& why)
{
    throw CommandError(("cannot use preset '" + file.getFullPathName() + "': " + why).toStdString());
}
}

juce::MemoryBlock readPresetBlob(const juce::File& file, const juce::Identifier& expectedRoot)
{
    juce::MemoryBlock contents;
    if (!file.existsAsFile() || !file.loadFileAsData(contents))
        fail(file, "cannot read it");

    std::unique_ptr<juce::XmlElement> xml = juce::AudioProcessor::getXmlFromBinary(contents.getData(), static_cast<int>(contents.getSize()));
    if (xml == nullptr)
        xml = juce::parseXML(contents.toString());
    if (xml == nullptr)
        fail(file, "neither a saved state nor its XML");
    if (!xml->hasTagName(expectedRoot.toString()))
        fail(file, "a state of '" + xml->getTagName() + "', not of " + expectedRoot.toString());

    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary(*xml, blob);
    return blob;
}

void loadPreset(FerrodynAudioProcessor& processor, const juce::File& file)
{
    const auto blob = readPresetBlob(file, processor.names.productId);
    processor.setStateInformation(blob.getData(), static_cast<int>(blob.getSize()));
}

void savePreset(FerrodynAudioProcessor& processor, const juce::File& file)
{
    juce::MemoryBlock blob;
    processor.getStateInformation(blob);
    writeFileSafely(file, [&](const juce::File& temporary) { return temporary.replaceWithData(blob.getData(), blob.getSize()); });
}
