// State persistence and the single, unnamed program. The saved state is the
// parameter tree alone; selections, knob bytes and gains are derived again
// through the parameter listener when a state is loaded.
#include "core/plugin/FerrodynAudioProcessor.h"
#include "core/plugin/StateBlob.h"

#include <cmath>

int FerrodynAudioProcessor::getNumPrograms() { return 1; }
int FerrodynAudioProcessor::getCurrentProgram() { return currentProgram; }
void FerrodynAudioProcessor::setCurrentProgram(int index) { currentProgram = index; }
const juce::String FerrodynAudioProcessor::getProgramName(int) { return {}; }
void FerrodynAudioProcessor::changeProgramName(int, const juce::String&) {}

void FerrodynAudioProcessor::getStateInformation(juce::MemoryBlock& destination)
{
    const auto state = parameters.copyState();
    if (const auto xml = state.createXml())
        copyXmlToBinary(*xml, destination);
}

// Anything that is not a state of this product — too short, no magic number,
// no XML (or text the framework's parser must not see), another root
// element — is ignored and changes nothing.
void FerrodynAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    const auto xml = xmlFromStateBlob(data, sizeInBytes);
    if (xml == nullptr || !xml->hasTagName(parameters.state.getType()))
        return;

    // A value that is not a number cannot be limited to the parameter's range
    // (the framework would store it as it is); it counts as missing, so the
    // parameter takes its default.
    for (auto* child : xml->getChildWithTagNameIterator("PARAM"))
        if (child->hasAttribute("value") && std::isnan(child->getDoubleAttribute("value")))
            child->removeAttribute("value");
    parameters.replaceState(juce::ValueTree::fromXml(*xml));
}
