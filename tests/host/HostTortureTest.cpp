// The built plug-ins driven the way careless or hostile hosts drive them:
// block sizes from 0 to 8192 (VST2: far beyond the prepared size), re-preparation at
// every common rate, factor, mode and bypass changes between blocks, offline
// rendering at 128x, and inputs that are NaN, infinite, huge, DC or a square
// wave at Nyquist. The output must stay finite and within the amp's +-6 V
// clamp, and no block may take long enough to look like a hang.
#include "HostedPlugin.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace
{
enum class Input
{
    Riff,
    Silence,
    NaNBursts,
    Infinities,
    Huge,
    Largest,
    Dc,
    NyquistSquare,
    Count
};

const char* inputName(Input input)
{
    static const char* const names[] = { "riff", "silence", "NaN bursts", "infinities", "1e6", "3e38", "DC", "Nyquist square" };
    return names[static_cast<int>(input)];
}

void fillInput(juce::AudioBuffer<float>& buffer, Input input, std::mt19937& random, long& phase)
{
    std::uniform_int_distribution<int> coin(0, 7);
    const float quietNaN = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const long n = phase + i;
            const float sign = n % 2 == 0 ? 1.0f : -1.0f;
            float x = 0.0f;
            switch (input)
            {
                case Input::Riff: x = 0.5f * std::sin(0.013f * static_cast<float>(n)) * std::sin(0.0007f * static_cast<float>(n)); break;
                case Input::Silence: break;
                case Input::NaNBursts: x = coin(random) == 0 ? quietNaN : 0.3f * sign; break;
                case Input::Infinities: x = coin(random) < 2 ? sign * infinity : 0.1f; break;
                case Input::Huge: x = 1e6f * sign; break;
                case Input::Largest: x = 3e38f * (c == 0 ? 1.0f : sign); break;
                case Input::Dc: x = 1.0f; break;
                case Input::NyquistSquare: x = sign; break;
                case Input::Count: break;
            }
            buffer.setSample(c, i, x);
        }
    phase += buffer.getNumSamples();
}

bool sameBits(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int samples)
{
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp(a.getReadPointer(c), b.getReadPointer(c), sizeof(float) * static_cast<std::size_t>(samples)) != 0)
            return false;
    return true;
}

class HostTorture : public ::testing::TestWithParam<Format>
{
};

std::vector<Format> vstFormats()
{
    auto all = formats();
    return { all[vst3Format], all[vst2Format] };
}
} // namespace

TEST_P(HostTorture, OutputStaysFiniteAndBoundedWhateverTheHostDoes)
{
    const Format& format = GetParam();
    const bool isVst3 = format.name == std::string("VST3");
    auto hosted = load(format);
    ASSERT_NE(hosted.instance, nullptr) << "could not load " << format.location;
    juce::AudioPluginInstance& plugin = *hosted.instance;
    auto* oversampling = parameterNamed(plugin, "Oversampling");
    auto* offlineOversampling = parameterNamed(plugin, "Oversampling Offline");
    auto* processingMode = parameterNamed(plugin, "Processing Mode");
    auto* bypass = parameterNamed(plugin, "Bypass");
    ASSERT_NE(oversampling, nullptr);
    ASSERT_NE(offlineOversampling, nullptr);
    ASSERT_NE(processingMode, nullptr);
    ASSERT_TRUE(bypass != nullptr || !isVst3);
    // Every other parameter of the amp is fair game for random automation.
    std::vector<juce::AudioProcessorParameter*> knobs;
    for (auto* p : plugin.getParameters())
        if (p != oversampling && p != offlineOversampling && p != bypass)
            knobs.push_back(p);

    std::mt19937 random(0x51647278u);
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(random) < p; };
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const double rates[] = { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
    const int preparedSizes[] = { 1, 64, 256, 512, 1024, 4096, 8192 };
    constexpr int largestBlock = 8192;
    // The framework's VST3 wrapper copies the host's input into scratch
    // memory sized by the host's maxSamplesPerBlock, which VST3 makes a hard
    // limit: a longer block would overrun the wrapper before the processor
    // runs. VST2 has no such limit, so there blocks go beyond the prepared size.
    auto blockLimit = [&](int prepared) { return isVst3 ? prepared : largestBlock; };

    double rate = 48000.0;
    int preparedBlock = 512;
    bool offline = false;
    bool bypassed = false;
    plugin.prepareToPlay(rate, preparedBlock);

    juce::AudioBuffer<float> storage(2, largestBlock), input(2, largestBlock);
    juce::MidiBuffer midi;
    long phase = 0;
    double slowestSeconds = 0.0;
    std::string slowestBlock;
    int offlineBlocks = 0, oversizedBlocks = 0, bypassedBlocks = 0;

    for (int block = 0; block < 400; ++block)
    {
        // The amp runs its models over the whole prepared length times the
        // factor whatever the block's size, so at 128x the prepared size is
        // kept small to bound the run time.
        auto prepareAgain = [&] {
            preparedBlock = std::min(preparedBlock, offline ? 512 : largestBlock);
            plugin.releaseResources();
            plugin.prepareToPlay(rate, preparedBlock);
        };
        if (chance(0.06))
        {
            rate = rates[pick(0, static_cast<int>(std::size(rates)) - 1)];
            preparedBlock = preparedSizes[pick(0, static_cast<int>(std::size(preparedSizes)) - 1)];
            prepareAgain();
        }
        if (chance(0.1))
            oversampling->setValueNotifyingHost(static_cast<float>(pick(0, 15)) / 15.0f);
        if (chance(0.04))
        {
            // Offline rendering at 128x whatever "Oversampling" says; the
            // host announces the change with a fresh preparation.
            offline = !offline;
            offlineOversampling->setValueNotifyingHost(offline ? 1.0f : 0.0f);
            plugin.setNonRealtime(offline);
            prepareAgain();
        }
        if (chance(0.1))
            processingMode->setValueNotifyingHost(static_cast<float>(pick(0, 2)) / 2.0f);
        if (chance(0.08))
        {
            bypassed = !bypassed;
            if (isVst3)
                bypass->setValueNotifyingHost(bypassed ? 1.0f : 0.0f);
        }
        for (int k = pick(0, 3); k > 0; --k)
            knobs[static_cast<std::size_t>(pick(0, static_cast<int>(knobs.size()) - 1))]->setValueNotifyingHost(
                std::uniform_real_distribution<float>(0.0f, 1.0f)(random));

        // Small blocks at 128x keep the run short; elsewhere anything up to
        // the limit goes.
        const int limit = blockLimit(preparedBlock);
        const int samples = offline ? pick(0, std::min(48, limit))
                                    : (chance(0.2) ? pick(0, std::min(3, limit)) : pick(std::min(4, limit), limit));
        const int channels = 2;
        const auto kind = static_cast<Input>(pick(0, static_cast<int>(Input::Count) - 1));
        juce::AudioBuffer<float> buffer(storage.getArrayOfWritePointers(), channels, samples);
        fillInput(buffer, kind, random, phase);
        for (int c = 0; c < channels; ++c)
            input.copyFrom(c, 0, buffer, c, 0, samples);

        const auto start = std::chrono::steady_clock::now();
        if (bypassed && !isVst3)
            plugin.processBlockBypassed(buffer, midi);
        else
            plugin.processBlock(buffer, midi);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        const std::string where = "block " + std::to_string(block) + ": " + std::to_string(samples) + " samples of "
                                  + inputName(kind) + " at " + std::to_string(rate) + " Hz, prepared "
                                  + std::to_string(preparedBlock) + (offline ? ", offline" : "")
                                  + (bypassed ? ", bypassed" : "") + ", Oversampling "
                                  + oversampling->getCurrentValueAsText().toStdString();
        if (seconds > slowestSeconds)
        {
            slowestSeconds = seconds;
            slowestBlock = where;
        }
        offlineBlocks += offline ? 1 : 0;
        oversizedBlocks += samples > preparedBlock ? 1 : 0;
        bypassedBlocks += bypassed ? 1 : 0;

        if (bypassed)
        {
            // The framework's bypass hands the input back untouched, NaN and all.
            ASSERT_TRUE(sameBits(buffer, input, samples)) << where;
            continue;
        }
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
            {
                const float y = buffer.getSample(c, i);
                ASSERT_TRUE(std::isfinite(y) && std::abs(y) <= 6.0f)
                    << where << ": channel " << c << ", sample " << i << " is " << y;
            }
    }
    plugin.releaseResources();

    std::cout << "[          ] " << format.name << ": slowest block " << slowestSeconds << " s (" << slowestBlock << "); "
              << offlineBlocks << " offline, " << oversizedBlocks << " beyond the prepared size, " << bypassedBlocks
              << " bypassed\n";
    EXPECT_GT(offlineBlocks, 0);
    EXPECT_TRUE(isVst3 || oversizedBlocks > 0);
    EXPECT_GT(bypassedBlocks, 0);
    EXPECT_LT(slowestSeconds, 2.0) << slowestBlock;
}

// Entering offline rendering with "Offline - 128x" really oversamples: the
// reported latency leaves 0 although "Oversampling" stays at 1.
TEST_P(HostTorture, OfflineRenderingRunsAt128x)
{
    auto hosted = load(GetParam());
    ASSERT_NE(hosted.instance, nullptr);
    juce::AudioPluginInstance& plugin = *hosted.instance;
    parameterNamed(plugin, "Oversampling")->setValueNotifyingHost(0.0f);
    parameterNamed(plugin, "Oversampling Offline")->setValueNotifyingHost(1.0f);
    juce::AudioBuffer<float> buffer(2, 32);
    juce::MidiBuffer midi;
    auto latencyAfterABlock = [&](bool offline) {
        // Hosts announce offline rendering with a fresh preparation.
        plugin.setNonRealtime(offline);
        plugin.releaseResources();
        plugin.prepareToPlay(48000.0, 32);
        buffer.clear();
        plugin.processBlock(buffer, midi);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
        return plugin.getLatencySamples();
    };
    EXPECT_EQ(latencyAfterABlock(false), 0);
    EXPECT_GT(latencyAfterABlock(true), 0);
    EXPECT_EQ(latencyAfterABlock(false), 0);
}

INSTANTIATE_TEST_SUITE_P(Built, HostTorture, ::testing::ValuesIn(vstFormats()), formatName);
