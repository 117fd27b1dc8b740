#pragma once

#include "core/plugin/ProcessorTestSupport.h"

#include <vector>

// Settings as a host or a user could leave them: every parameter somewhere in
// its range and exactly one member of each selector group on. Used to seed the
// fuzz targets and to feed the thread stress test.

// The parameters the processor listens to, in the order of its lists.
inline juce::StringArray listenedParameterIds(const ParameterNames& names)
{
    juce::StringArray ids;
    for (const auto* list : { &names.ioGainIds, &names.driveModels, &names.driveKnobIds, &names.preampKnobIds,
                              &names.preampChannels, &names.tubeTypes, &names.powerAmpKnobIds, &names.brightIds,
                              &names.modernIds, &names.contourIds })
        ids.addArray(*list);
    return ids;
}

inline std::vector<const juce::StringArray*> selectorGroups(const ParameterNames& names)
{
    return { &names.driveModels, &names.preampChannels, &names.tubeTypes };
}

// `maxFactor` bounds "Oversampling", which sets what a block costs.
inline void randomiseSettings(FerrodynAudioProcessor& processor, juce::Random& random, int maxFactor)
{
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost(random.nextFloat());
    for (const auto* group : selectorGroups(processor.names))
    {
        const int chosen = random.nextInt(group->size());
        setPlain(processor, (*group)[chosen], 1.0f);
        for (int m = 0; m < group->size(); ++m)
            if (m != chosen)
                setPlain(processor, (*group)[m], 0.0f);
    }
    setPlain(processor, processor.names.oversamplingId, static_cast<float>(1 + random.nextInt(maxFactor)));
}

inline juce::MemoryBlock stateOf(FerrodynAudioProcessor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation(blob);
    return blob;
}

// A state blob of a fresh processor given random settings.
inline juce::MemoryBlock randomStateBlob(juce::Random& random, int maxFactor)
{
    FerrodynAudioProcessor processor;
    randomiseSettings(processor, random, maxFactor);
    return stateOf(processor);
}
