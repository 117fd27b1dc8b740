// The audio callback of the real processor must not touch the heap: not in
// the models, the stage updates, the resamplers, the parameter listener or
// the framework code in between. Only a change of the oversampling factor or
// of the host rate may allocate, as it redesigns the filters.
#include "core/plugin/ProcessorTestSupport.h"
#include "realtime/HeapActivity.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr double hostRate = 48000.0;
constexpr int preparedBlock = 512;

struct BlockShape
{
    int channels;
    int samples;
};

// Full, shorter and empty blocks, stereo and mono.
constexpr BlockShape blockShapes[] = { { 2, 512 }, { 1, 512 }, { 2, 100 }, { 1, 37 }, { 2, 1 }, { 2, 0 }, { 1, 511 } };

struct HeapTally
{
    long allocations = 0;
    long releases = 0;
    std::string firstSeen;

    void add(const HeapActivity& activity, const std::string& where)
    {
        if (firstSeen.empty() && (activity.allocations() != 0 || activity.releases() != 0))
            firstSeen = where;
        allocations += activity.allocations();
        releases += activity.releases();
    }
};

// A processor as a host drives it, with every buffer, parameter pointer and
// random draw prepared outside the counted region.
class RealtimeHost
{
public:
    RealtimeHost()
    {
        for (int c = 0; c < 2; ++c)
            pointers[static_cast<std::size_t>(c)] = storage.getWritePointer(c);
        views.reserve(std::size(blockShapes));
        for (const BlockShape& shape : blockShapes)
            views.emplace_back(pointers.data(), shape.channels, shape.samples);

        const ParameterNames& names = processor.names;
        // The selections, voicing, mode and factor are set by the scenarios;
        // everything else is automated at random between blocks.
        juce::StringArray scenarioIds;
        for (const auto* list : { &names.driveModels, &names.preampChannels, &names.tubeTypes, &names.modernIds })
            scenarioIds.addArray(*list);
        scenarioIds.addArray({ names.oversamplingId, names.offlineOversamplingId, names.processingModeId });
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
                if (!scenarioIds.contains(ranged->getParameterID()))
                    automated.push_back(ranged);
    }

    void setFactor(int factor) { setPlain(processor, processor.names.oversamplingId, static_cast<float>(factor)); }

    void select(const juce::StringArray& group, int member)
    {
        for (int i = 0; i < group.size(); ++i)
            if (i == member)
                setPlain(processor, group[i], 1.0f);
        for (int i = 0; i < group.size(); ++i)
            if (i != member)
                setPlain(processor, group[i], 0.0f);
    }

    // Moves the next few automated parameters to random values.
    void automate(int parameterCount)
    {
        for (int k = 0; k < parameterCount; ++k)
        {
            next = (next + 1) % automated.size();
            automated[next]->setValueNotifyingHost(uniform(random));
        }
    }

    // One block of the given shape; the sound stays finite.
    void process(std::size_t shape, HeapTally& tally, const std::string& where, bool automateInside = false)
    {
        juce::AudioBuffer<float>& buffer = views[shape];
        fillInput(buffer);
        juce::RangedAudioParameter* insideParameter = automated[(next + 7) % automated.size()];
        const float insideValue = uniform(random);
        {
            HeapActivity activity;
            if (automateInside)
                insideParameter->setValueNotifyingHost(insideValue);
            processor.processBlock(buffer, midi);
            tally.add(activity, where);
        }
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE(std::isfinite(buffer.getSample(c, i))) << where;
    }

    FerrodynAudioProcessor processor;

private:
    void fillInput(juce::AudioBuffer<float>& buffer)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample(c, i, 0.5f * std::sin(0.02f * static_cast<float>(phase + i) + static_cast<float>(c)));
        phase += buffer.getNumSamples();
    }

    juce::AudioBuffer<float> storage { 2, preparedBlock };
    std::array<float*, 2> pointers {};
    std::vector<juce::AudioBuffer<float>> views;
    juce::MidiBuffer midi;
    std::vector<juce::RangedAudioParameter*> automated;
    std::size_t next = 0;
    int phase = 0;
    std::mt19937 random { 20240611 };
    std::uniform_real_distribution<float> uniform { 0.0f, 1.0f };
};

std::string describe(int factor, int channel, int modern, int tube, int mode, std::size_t shape)
{
    return "x" + std::to_string(factor) + " channel " + std::to_string(channel) + " modern " + std::to_string(modern)
           + " tube " + std::to_string(tube) + " mode " + std::to_string(mode) + " block "
           + std::to_string(blockShapes[shape].channels) + "x" + std::to_string(blockShapes[shape].samples);
}

class RealtimeAudio : public ::testing::TestWithParam<int>
{
};
} // namespace

namespace
{
// Passes a pointer through a volatile, so the compiler cannot drop an
// allocation and its release as a pair.
template <typename T>
T* kept(T* pointer)
{
    static void* volatile sink;
    sink = pointer;
    return static_cast<T*>(sink);
}
} // namespace

// Sanity of the counter itself: each kind of allocation is seen.
TEST(HeapActivityCounter, SeesEveryKindOfAllocation)
{
    struct alignas(64) Wide
    {
        double v[8];
    };
    HeapActivity activity;
    delete kept(new int(1));
    delete[] kept(new double[3]);
    delete kept(new Wide);
    delete kept(new (std::nothrow) int(2));
    std::free(kept(std::malloc(16)));
    std::free(kept(std::calloc(2, 8)));
    std::free(kept(std::realloc(nullptr, 8)));
    void* aligned = nullptr;
    const int failed = posix_memalign(&aligned, 64, 128);
    std::free(kept(aligned));
    std::free(kept(std::aligned_alloc(64, 128)));
    const long allocations = activity.allocations();
    const long releases = activity.releases();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(allocations, 9);
    EXPECT_EQ(releases, 9);
}

// Every channel with and without Modern, both tubes, both pedals, all three
// processing modes, full, short, empty, mono and stereo blocks, with
// automation of every other parameter between blocks and once inside the
// counted region.
TEST_P(RealtimeAudio, ProcessBlockNeverTouchesTheHeap)
{
    const int factor = GetParam();
    RealtimeHost host;
    FerrodynAudioProcessor& processor = host.processor;
    const ParameterNames& names = processor.names;
    host.setFactor(factor);
    prepare(processor, hostRate, preparedBlock);

    HeapTally tally;
    std::size_t shape = 0;
    int scenario = 0;
    for (int channel = 0; channel < 4; ++channel)
        for (int modern = 0; modern < 2; ++modern)
            for (int tube = 0; tube < 2; ++tube)
                for (int mode = 0; mode < 3; ++mode, ++scenario)
                {
                    host.select(names.preampChannels, channel);
                    setPlain(processor, names.modernIds[channel], static_cast<float>(modern));
                    host.select(names.tubeTypes, tube);
                    host.select(names.driveModels, scenario % 2);
                    setPlain(processor, names.processingModeId, static_cast<float>(mode));
                    for (int block = 0; block < 3; ++block)
                    {
                        host.automate(8);
                        shape = (shape + 1) % std::size(blockShapes);
                        host.process(shape, tally, describe(factor, channel, modern, tube, mode, shape), block == 0);
                        if (HasFatalFailure())
                            return;
                    }
                }
    EXPECT_EQ(processor.getLatencySamples(), processor.ampEngine().latencySamples());
    EXPECT_EQ(tally.allocations, 0) << "first seen: " << tally.firstSeen;
    EXPECT_EQ(tally.releases, 0) << "first seen: " << tally.firstSeen;
}

INSTANTIATE_TEST_SUITE_P(Factors, RealtimeAudio, ::testing::Values(1, 2, 8, 16),
                         [](const auto& factorInfo) { return "x" + std::to_string(factorInfo.param); });

// A new factor or rate redesigns the filters inside the block that sees it
// (counted apart, not judged); the blocks after it allocate nothing.
TEST(RealtimeAudioReconfiguration, OnlyTheBlockThatSeesANewFactorOrRateMayAllocate)
{
    RealtimeHost host;
    FerrodynAudioProcessor& processor = host.processor;
    prepare(processor, hostRate, preparedBlock);

    struct Change
    {
        int factor;
        double rate;
    };
    const Change changes[] = { { 2, 48000.0 }, { 16, 48000.0 }, { 8, 48000.0 }, { 1, 48000.0 },
                               { 8, 44100.0 }, { 8, 96000.0 }, { 1, 44100.0 }, { 2, 44100.0 } };
    HeapTally afterChanges;
    for (const Change& change : changes)
    {
        const std::string where = "x" + std::to_string(change.factor) + " at " + std::to_string(change.rate);
        host.setFactor(change.factor);
        processor.setRateAndBufferSizeDetails(change.rate, preparedBlock);
        HeapTally reconfiguration;
        host.process(0, reconfiguration, where);
        std::cout << "[          ] reconfiguring to " << where << ": " << reconfiguration.allocations
                  << " allocations, " << reconfiguration.releases << " releases\n";
        EXPECT_EQ(processor.ampEngine().modelSampleRate(), change.rate * change.factor) << where;
        for (std::size_t shape = 0; shape < std::size(blockShapes); ++shape)
        {
            host.automate(8);
            host.process(shape, afterChanges, where, true);
            if (HasFatalFailure())
                return;
        }
    }
    EXPECT_EQ(afterChanges.allocations, 0) << "first seen: " << afterChanges.firstSeen;
    EXPECT_EQ(afterChanges.releases, 0) << "first seen: " << afterChanges.firstSeen;
}
