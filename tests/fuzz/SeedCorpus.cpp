// Writes the fuzz targets' seed corpus into a directory: the state blobs of
// processors with varied settings (the defaults among them) and the XML text
// each blob wraps. Generated at test time, so no binary blob is kept in the
// repository and the seeds follow the parameter set as it changes.
#include "RandomSettings.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI framework;
    const auto directory = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    if (!directory.createDirectory())
    {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    constexpr int seedCount = 12;
    juce::Random random(0x5eed);
    for (int n = 0; n < seedCount; ++n)
    {
        FerrodynAudioProcessor processor;
        if (n > 0)
            randomiseSettings(processor, random, 16);
        const auto blob = stateOf(processor);
        const auto xml = juce::AudioProcessor::getXmlFromBinary(blob.getData(), static_cast<int>(blob.getSize()));
        const auto name = "state-" + juce::String(n);
        if (xml == nullptr || !directory.getChildFile(name + ".blob").replaceWithData(blob.getData(), blob.getSize())
            || !directory.getChildFile(name + ".xml").replaceWithText(xml->toString()))
        {
            std::fprintf(stderr, "cannot write seed %d\n", n);
            return 1;
        }
    }
    std::printf("%d seed states and their XML written to %s\n", seedCount, directory.getFullPathName().toRawUTF8());
    return 0;
}
