// The built plug-ins, loaded from disk by the framework's hosting classes.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace
{
struct Format
{
    const char* name;
    std::function<std::unique_ptr<juce::AudioPluginFormat>()> make;
    juce::String location;
    int expectedParameters;
};

std::vector<Format> formats()
{
    return {
        { "VST3", [] { return std::make_unique<juce::VST3PluginFormat>(); }, QUARO_VST3_PATH, 67 },
        { "VST2", [] { return std::make_unique<juce::VSTPluginFormat>(); }, QUARO_VST2_PATH, 66 },
        { "LV2", [] { return std::make_unique<juce::LV2PluginFormat>(); }, QUARO_LV2_URI, 66 },
    };
}

struct Hosted
{
    std::unique_ptr<juce::AudioPluginFormat> format;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

Hosted load(const Format& f, double sampleRate = 48000.0, int blockSize = 512)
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

void processBlocks(juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& buffer, int blocks)
{
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample(c, i, 0.3f * std::sin(0.05f * static_cast<float>(b * buffer.getNumSamples() + i)));
        plugin.processBlock(buffer, midi);
    }
}

juce::AudioProcessorParameter* parameterNamed(juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName(100) == name)
            return p;
    return nullptr;
}

class PluginFormats : public ::testing::TestWithParam<Format>
{
};
}

TEST_P(PluginFormats, LoadsWithItsIdentityAndParameters)
{
    auto hosted = load(GetParam());
    ASSERT_NE(hosted.instance, nullptr) << "could not load " << GetParam().location;
    EXPECT_EQ(hosted.description.name, "Quaro");
    EXPECT_EQ(hosted.description.manufacturerName, "Dravok");
    EXPECT_EQ(hosted.description.version, "1.0.8");
    EXPECT_EQ(hosted.instance->getParameters().size(), GetParam().expectedParameters);
    EXPECT_NE(parameterNamed(*hosted.instance, "Preamp HL Gain"), nullptr);
    EXPECT_EQ(hosted.instance->getNumPrograms(), 1);
}

TEST_P(PluginFormats, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    auto hosted = load(GetParam());
    ASSERT_NE(hosted.instance, nullptr);
    auto& plugin = *hosted.instance;
    using Set = juce::AudioChannelSet;
    auto layout = [](const Set& in, const Set& out) {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add(in);
        l.outputBuses.add(out);
        return l;
    };
    EXPECT_TRUE(plugin.checkBusesLayoutSupported(layout(Set::stereo(), Set::stereo())));
    if (GetParam().name != std::string("LV2")) // an LV2 bundle states one fixed port layout
    {
        EXPECT_TRUE(plugin.checkBusesLayoutSupported(layout(Set::mono(), Set::mono())));
        EXPECT_FALSE(plugin.checkBusesLayoutSupported(layout(Set::mono(), Set::stereo())));
        EXPECT_FALSE(plugin.checkBusesLayoutSupported(layout(Set::stereo(), Set::mono())));
    }
}

TEST_P(PluginFormats, ProcessesAudioToFiniteBoundedOutput)
{
    auto hosted = load(GetParam());
    ASSERT_NE(hosted.instance, nullptr);
    auto& plugin = *hosted.instance;
    plugin.prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    processBlocks(plugin, buffer, 20);
    float peak = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
        {
            ASSERT_TRUE(std::isfinite(buffer.getSample(c, i)));
            peak = std::max(peak, std::abs(buffer.getSample(c, i)));
        }
    EXPECT_GT(peak, 1e-4f) << "the amp makes sound";
    EXPECT_LE(peak, 6.0f);
    plugin.releaseResources();
}

INSTANTIATE_TEST_SUITE_P(Built, PluginFormats, ::testing::ValuesIn(formats()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PluginIdentity, Vst2ReportsItsUniqueIdAndVersion)
{
    auto hosted = load(formats()[1]);
    ASSERT_NE(hosted.instance, nullptr);
    EXPECT_EQ(static_cast<juce::uint32>(hosted.description.uniqueId), 0x51647278u);
    EXPECT_EQ(hosted.description.category, "Effect");
}

TEST(PluginIdentity, Vst3IsADistortionEffectWithTheWrapperBypass)
{
    auto hosted = load(formats()[0]);
    ASSERT_NE(hosted.instance, nullptr);
    EXPECT_TRUE(hosted.description.category.contains("Distortion")) << hosted.description.category;
    EXPECT_NE(parameterNamed(*hosted.instance, "Bypass"), nullptr);
}

namespace
{
// The processor's own state blob inside each format's container.
juce::MemoryBlock processorBlobFromVst3(juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock wrapped;
    plugin.getStateInformation(wrapped);
    juce::MemoryBlock blob;
    if (auto xml = juce::AudioProcessor::getXmlFromBinary(wrapped.getData(), static_cast<int>(wrapped.getSize())))
        if (auto* component = xml->getChildByName("IComponent"))
            blob.fromBase64Encoding(component->getAllSubText());
    return blob;
}

void loadProcessorBlobIntoVst3(juce::AudioPluginInstance& plugin, const juce::MemoryBlock& blob)
{
    juce::XmlElement state("VST3PluginState");
    state.createNewChildElement("IComponent")->addTextElement(blob.toBase64Encoding());
    juce::MemoryBlock wrapped;
    juce::AudioProcessor::copyXmlToBinary(state, wrapped);
    plugin.setStateInformation(wrapped.getData(), static_cast<int>(wrapped.getSize()));
}

float plainValue(juce::AudioPluginInstance& plugin, const juce::String& name)
{
    auto* p = parameterNamed(plugin, name);
    return p == nullptr ? -1.0f : p->getValue();
}
}

TEST(PluginState, MovesBetweenVst2AndVst3)
{
    auto vst2 = load(formats()[1]);
    auto vst3 = load(formats()[0]);
    ASSERT_NE(vst2.instance, nullptr);
    ASSERT_NE(vst3.instance, nullptr);

    parameterNamed(*vst2.instance, "Preamp HL Gain")->setValueNotifyingHost(0.8f);
    parameterNamed(*vst2.instance, "EL34")->setValueNotifyingHost(1.0f);
    juce::MemoryBlock vst2Blob;
    ASSERT_TRUE(juce::VSTPluginFormat::getChunkData(vst2.instance.get(), vst2Blob, false));
    ASSERT_GT(vst2Blob.getSize(), 8u);
    EXPECT_EQ(juce::String(static_cast<const char*>(vst2Blob.getData()), 4), "VC2!");

    loadProcessorBlobIntoVst3(*vst3.instance, vst2Blob);
    EXPECT_FLOAT_EQ(plainValue(*vst3.instance, "Preamp HL Gain"), 0.8f);
    EXPECT_FLOAT_EQ(plainValue(*vst3.instance, "EL34"), 1.0f);

    parameterNamed(*vst3.instance, "Input")->setValueNotifyingHost(0.25f);
    const auto vst3Blob = processorBlobFromVst3(*vst3.instance);
    auto other = load(formats()[1]);
    ASSERT_NE(other.instance, nullptr);
    ASSERT_TRUE(juce::VSTPluginFormat::setChunkData(other.instance.get(), vst3Blob.getData(), static_cast<int>(vst3Blob.getSize()), false));
    EXPECT_FLOAT_EQ(plainValue(*other.instance, "Input"), 0.25f);
    EXPECT_FLOAT_EQ(plainValue(*other.instance, "Preamp HL Gain"), 0.8f);
}

TEST(PluginLatency, OversamplingReportsItsLatencyToTheHost)
{
    auto hosted = load(formats()[0]);
    ASSERT_NE(hosted.instance, nullptr);
    auto& plugin = *hosted.instance;
    plugin.prepareToPlay(48000.0, 512);
    auto* oversampling = parameterNamed(plugin, "Oversampling");
    ASSERT_NE(oversampling, nullptr);
    oversampling->setValueNotifyingHost(3.0f / 15.0f); // 4 on the 1 ... 16 range
    juce::AudioBuffer<float> buffer(2, 512);
    processBlocks(plugin, buffer, 2);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
    EXPECT_EQ(plugin.getLatencySamples(), 8);
}

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
