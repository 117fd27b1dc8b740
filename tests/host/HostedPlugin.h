/*
 * Turns each built format into a hosted instance the tests can drive. formats() holds one entry
 * per format with a factory for the hosting class, the build-configured location and the parameter
 * names that format's wrapper adds. load() makes the format object, finds the plug-in at that
 * location and instantiates it, and parameterNamed() looks parameters up by their display name.
 */
#pragma once

// Loading the built plug-ins from disk through the framework's hosting
// classes, shared by the host test files.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

struct Format
{
    const char* name;
    std::function<std::unique_ptr<juce::AudioPluginFormat>()> make;
    // A file path for VST3 and VST2, a URI for LV2.
    juce::String location;
    juce::StringArray wrapperParameters; // what the format's wrapper adds to the 66
};

inline void PrintTo(const Format& format, std::ostream* out)
{
    *out << format.name;
}

enum FormatIndex
{
    // Each index is a position in the vector formats() returns, so the two lists must keep the
    // same order.
    vst3Format = 0,
    vst2Format = 1,
    lv2Format = 2
};

inline std::vector<Format> formats()
{
    return {
        { "VST3", [] { return std::make_unique<juce::VST3PluginFormat>(); }, QUARO_VST3_PATH, { "Bypass" } },
        { "VST2", [] { return std::make_unique<juce::VSTPluginFormat>(); }, QUARO_VST2_PATH, {} },
        { "LV2", [] { return std::make_unique<juce::LV2PluginFormat>(); }, QUARO_LV2_URI, { "Bypass" } },
    };
}

inline std::string formatName(const ::testing::TestParamInfo<Format>& info)
{
    return info.param.name;
}

struct Hosted
{
    // Members are destroyed in reverse order, so the instance goes before the format object that
    // made it.
    std::unique_ptr<juce::AudioPluginFormat> format;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

// Leaves instance null when nothing is found at the location or creation fails; the error text is
// dropped, so callers assert on instance.
inline Hosted load(const Format& f, double sampleRate = 48000.0, int blockSize = 512)
{
    Hosted h;
    h.format = f.make();
    if (f.name == std::string("LV2"))
    {
        // LV2 plug-ins are found by URI on the search path.
        juce::FileSearchPath path(juce::File(QUARO_LV2_PATH).getParentDirectory().getFullPathName());
        h.format->searchPathsForPlugins(path, false, true);
    }
    juce::OwnedArray<juce::PluginDescription> found;
    h.format->findAllTypesForFile(found, f.location);
    if (found.isEmpty())
        return h;
    h.description = *found[0];
    juce::String error;
    h.instance = h.format->createInstanceFromDescription(h.description, sampleRate, blockSize, error);
    return h;
}

inline juce::AudioProcessorParameter* parameterNamed(juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName(100) == name)
            return p;
    return nullptr;
}
