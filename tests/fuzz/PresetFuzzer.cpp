// Fuzzes the CLI's preset reader with arbitrary file contents. It must either
// refuse them with a CommandError or return a state blob that the processor
// accepts as its own, i.e. one whose XML root is the product's. Any other
// exception, a crash or undefined behaviour is a finding.
#include "CommandError.h"
#include "Presets.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Kept for the whole run and never shut down: the framework's own statics
    // may already be gone when those of this file are destroyed.
    static const auto* const framework = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused(framework);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const juce::Identifier product("Quaro");
    juce::MemoryBlock blob;
    try
    {
        blob = presetBlobFromBytes(juce::MemoryBlock(data, size), product);
    }
    catch (const CommandError&)
    {
        return 0;
    }

    const auto xml = juce::AudioProcessor::getXmlFromBinary(blob.getData(), static_cast<int>(blob.getSize()));
    if (xml == nullptr || !xml->hasTagName(product.toString()))
    {
        std::fprintf(stderr, "preset fuzzer: accepted bytes gave a blob the processor would ignore (root '%s')\n",
                     xml == nullptr ? "none" : xml->getTagName().toRawUTF8());
        std::abort();
    }
    return 0;
}
