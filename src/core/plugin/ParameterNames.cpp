/*
 * Builds the composite parameter IDs from the short word lists, for example "Drive SD Tone" or
 * "Preamp HL Modern".
 */
#include "core/plugin/ParameterNames.h"

namespace
{
// Outer list first, inner list second, so position = outer * inner count + inner.
juce::StringArray composeIds(const juce::String& prefix, const juce::StringArray& outer, const juce::StringArray& inner)
{
    juce::StringArray ids;
    for (const auto& o : outer)
        for (const auto& i : inner)
            ids.add(prefix + o + " " + i);
    return ids;
}
}

// Every derived list is built in its initializer. This works because each derived list is declared
// after the word lists it reads, so those are already filled.
ParameterNames::ParameterNames()
    : driveKnobIds(composeIds("Drive ", driveModels, driveKnobs)),
      preampKnobIds(composeIds("Preamp ", preampChannels, preampKnobs)),
      brightIds(composeIds("Preamp ", preampChannels, { "Bright" })),
      modernIds(composeIds("Preamp ", preampChannels, { "Modern" })),
      contourIds(composeIds("Preamp ", preampChannels, { "Contour" })),
      powerAmpKnobIds(composeIds("Poweramp ", tubeTypes, powerAmpKnobs))
{
}
