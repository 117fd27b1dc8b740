// The built plug-ins, loaded from disk by the framework's hosting classes.
#include "HostedPlugin.h"

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <cmath>

namespace
{
// Feeds blocks of one continuous 0.3-amplitude sine, block b starting at sample b times the block
// size (block 2 of 512 starts at 1024), and processes each in place; only the last block's output
// is left in the buffer.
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

class PluginFormats : public ::testing::TestWithParam<Format>
{
};
}

TEST_P(PluginFormats, LoadsWithItsIdentityAndParameters)
{
    auto hosted = load(GetParam());
    ASSERT_NE(hosted.instance, nullptr) << "could not load " << GetParam().location;
    EXPECT_EQ(hosted.instance->getName(), "Quaro");
    EXPECT_EQ(hosted.description.manufacturerName, "Dravok");

    juce::StringArray names;
    for (auto* p : hosted.instance->getParameters())
        names.add(p->getName(100));
    // The processor's 66 parameters plus the wrapper's own: 67 for VST3 and LV2 with their Bypass,
    // 66 for VST2.
    EXPECT_EQ(names.size(), 66 + GetParam().wrapperParameters.size()) << names.joinIntoString(", ");
    for (const auto* id : { "Input", "Preamp HL Gain", "Poweramp EL34 Depth", "Processing Mode" })
        EXPECT_TRUE(names.contains(id)) << id;
    for (const auto& extra : GetParam().wrapperParameters)
        EXPECT_TRUE(names.contains(extra)) << extra << " not in " << names.joinIntoString(", ");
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
    // An LV2 bundle states one fixed port layout; a VST2 host only learns the
    // plug-in's answer by offering a speaker arrangement (tested below).
    if (GetParam().name == std::string("VST3"))
    {
        // Only matching mono or stereo pairs pass; mixed layouts are refused.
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
    // Checks only the last of the 20 blocks, the one left in the buffer.
    EXPECT_GT(peak, 1e-4f) << "the amp makes sound";
    EXPECT_LE(peak, 6.0f);
    plugin.releaseResources();
}

INSTANTIATE_TEST_SUITE_P(Built, PluginFormats, ::testing::ValuesIn(formats()), formatName);

namespace
{
// Reaches the raw VST2 effect behind a hosted instance so tests can read its header fields and
// call its dispatcher directly.
AEffect* effectOf(juce::AudioPluginInstance& plugin)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        // Only the VST2 callback is overridden, so for any other kind of instance effect stays
        // null and the callers' assertion catches it.
        void visitVSTClient(const VSTClient& client) override { effect = static_cast<AEffect*>(client.getAEffectPtr()); }
        AEffect* effect = nullptr;
    } visitor;
    plugin.getExtensions(visitor);
    return visitor.effect;
}

// Offers the plug-in a speaker arrangement as a VST2 host does; true if taken.
bool offerArrangement(AEffect* effect, int inputs, int outputs)
{
    // Builds a mono arrangement with one mono speaker, or a stereo one with left and right.
    auto arrangement = [](int channels) {
        VstSpeakerArrangement a {};
        a.type = channels == 1 ? kSpeakerArrMono : kSpeakerArrStereo;
        a.numChannels = channels;
        for (int c = 0; c < channels; ++c)
            a.speakers[c].type = channels == 1 ? kSpeakerM : (c == 0 ? kSpeakerL : kSpeakerR);
        return a;
    };
    auto in = arrangement(inputs);
    auto out = arrangement(outputs);
    // The input arrangement travels in the pointer-sized value argument and the output in the
    // pointer argument; a nonzero reply means the plug-in took them.
    return effect->dispatcher(effect, effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out, 0.0f) != 0;
}
}

TEST(PluginIdentity, Vst2ReportsItsIdVersionProgramAndChunkState)
{
    auto hosted = load(formats()[vst2Format]);
    ASSERT_NE(hosted.instance, nullptr);
    auto* effect = effectOf(*hosted.instance);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(static_cast<juce::uint32>(effect->uniqueID), 0x51647278u);
    EXPECT_EQ(effect->version, 0x10008);
    EXPECT_EQ(effect->numPrograms, 1);
    EXPECT_EQ(effect->numParams, 66);
    // Program chunks mean the whole state moves as one blob, the one
    // PluginState.MovesBetweenVst2AndVst3 reads through getChunkData.
    EXPECT_NE(effect->flags & effFlagsProgramChunks, 0) << "state travels as a chunk";
    EXPECT_NE(effect->flags & effFlagsHasEditor, 0);
    EXPECT_NE(effect->flags & effFlagsCanReplacing, 0);
    EXPECT_NE(effect->flags & effFlagsNoSoundInStop, 0) << "the tail is 0";
    // The plug-in must not claim double-precision processing under VST2.
    EXPECT_EQ(effect->flags & effFlagsCanDoubleReplacing, 0);
    EXPECT_EQ(hosted.description.category, "Effect");
}

TEST(PluginIdentity, Vst2TakesOnlyMatchingMonoOrStereoArrangements)
{
    auto hosted = load(formats()[vst2Format]);
    ASSERT_NE(hosted.instance, nullptr);
    auto* effect = effectOf(*hosted.instance);
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(offerArrangement(effect, 2, 2));
    EXPECT_TRUE(offerArrangement(effect, 1, 1));
    // Mixed channel counts in either direction must be refused.
    EXPECT_FALSE(offerArrangement(effect, 1, 2));
    EXPECT_FALSE(offerArrangement(effect, 2, 1));
}

TEST(PluginIdentity, Vst3IsADistortionEffectWithTheWrapperBypass)
{
    auto hosted = load(formats()[vst3Format]);
    ASSERT_NE(hosted.instance, nullptr);
    EXPECT_TRUE(hosted.description.category.contains("Distortion")) << hosted.description.category;
    EXPECT_EQ(hosted.description.version, "1.0.8");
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
    // The hosted VST3 state is an XML document whose IComponent child holds the component state as
    // base64; if either lookup fails the returned blob is empty.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary(wrapped.getData(), static_cast<int>(wrapped.getSize())))
        if (auto* component = xml->getChildByName("IComponent"))
            blob.fromBase64Encoding(component->getAllSubText());
    return blob;
}

void loadProcessorBlobIntoVst3(juce::AudioPluginInstance& plugin, const juce::MemoryBlock& blob)
{
    // Rebuilds the same container around a raw blob, so the VST3 instance receives it as its
    // component state.
    juce::XmlElement state("VST3PluginState");
    state.createNewChildElement("IComponent")->addTextElement(blob.toBase64Encoding());
    juce::MemoryBlock wrapped;
    juce::AudioProcessor::copyXmlToBinary(state, wrapped);
    plugin.setStateInformation(wrapped.getData(), static_cast<int>(wrapped.getSize()));
}

float plainValue(juce::AudioPluginInstance& plugin, const juce::String& name)
{
    auto* p = parameterNamed(plugin, name);
    // getValue gives the normalised value; -1 marks a missing parameter, which no normalised value
    // can equal, so the check fails rather than dereferencing null.
    return p == nullptr ? -1.0f : p->getValue();
}
}

// State goes from VST2 to VST3 and then into a fresh VST2 instance, checking that each hop carries
// the processor's blob without loss.
TEST(PluginState, MovesBetweenVst2AndVst3)
{
    auto vst2 = load(formats()[vst2Format]);
    auto vst3 = load(formats()[vst3Format]);
    ASSERT_NE(vst2.instance, nullptr);
    ASSERT_NE(vst3.instance, nullptr);

    parameterNamed(*vst2.instance, "Preamp HL Gain")->setValueNotifyingHost(0.8f);
    parameterNamed(*vst2.instance, "EL34")->setValueNotifyingHost(1.0f);
    juce::MemoryBlock vst2Blob;
    // The last argument asks for the bank chunk rather than a preset chunk.
    ASSERT_TRUE(juce::VSTPluginFormat::getChunkData(vst2.instance.get(), vst2Blob, false));
    ASSERT_GT(vst2Blob.getSize(), 8u);
    // The chunk is checked to start with this four-byte tag before it is handed to VST3 as a
    // component state.
    EXPECT_EQ(juce::String(static_cast<const char*>(vst2Blob.getData()), 4), "VC2!");

    loadProcessorBlobIntoVst3(*vst3.instance, vst2Blob);
    EXPECT_FLOAT_EQ(plainValue(*vst3.instance, "Preamp HL Gain"), 0.8f);
    EXPECT_FLOAT_EQ(plainValue(*vst3.instance, "EL34"), 1.0f);

    parameterNamed(*vst3.instance, "Input")->setValueNotifyingHost(0.25f);
    // Input is set on the VST3 instance only, so reading 0.25 back in VST2 proves the state came
    // from VST3, and 0.8 that the first hop's value survived both.
    const auto vst3Blob = processorBlobFromVst3(*vst3.instance);
    auto other = load(formats()[vst2Format]);
    ASSERT_NE(other.instance, nullptr);
    ASSERT_TRUE(juce::VSTPluginFormat::setChunkData(other.instance.get(), vst3Blob.getData(), static_cast<int>(vst3Blob.getSize()), false));
    EXPECT_FLOAT_EQ(plainValue(*other.instance, "Input"), 0.25f);
    EXPECT_FLOAT_EQ(plainValue(*other.instance, "Preamp HL Gain"), 0.8f);
}

TEST(PluginLatency, OversamplingReportsItsLatencyToTheHost)
{
    auto hosted = load(formats()[vst3Format]);
    ASSERT_NE(hosted.instance, nullptr);
    auto& plugin = *hosted.instance;
    plugin.prepareToPlay(48000.0, 512);
    auto* oversampling = parameterNamed(plugin, "Oversampling");
    ASSERT_NE(oversampling, nullptr);
    oversampling->setValueNotifyingHost(3.0f / 15.0f); // 4 on the 1 ... 16 range
    juce::AudioBuffer<float> buffer(2, 512);
    processBlocks(plugin, buffer, 2);
    // Lets the message loop run so a latency change posted while processing can reach the hosted
    // instance before it is read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
    EXPECT_EQ(plugin.getLatencySamples(), 8);
}

// The initialiser must exist before any test loads a plug-in and lasts until all tests have run.
int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
