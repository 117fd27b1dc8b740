#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

struct RenderOptions
{
    juce::String inputPath;
    juce::String outputPath;
    bool demo = false;
    bool listParameters = false;
    bool help = false;
    bool floatOutput = false;
    std::vector<juce::String> assignments; // "ID=VALUE"
    juce::String presetPath;
    juce::String savePresetPath;
    std::optional<int> oversampling;
    std::optional<int> offlineFactor;
    std::optional<int> processingMode; // index of the "Processing Mode" choice
    int blockSize = 512;
};

// Throws CommandError for anything malformed or contradictory.
RenderOptions parseCommandLine(const juce::StringArray& arguments);

juce::String usageText();
