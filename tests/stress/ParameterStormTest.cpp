// Storms one processor from three threads, as hosts do: one automates the
// listened parameters at random, one loads (and now and then saves) states,
// and the audio thread processes blocks of random sizes, some beyond the size
// announced in prepareToPlay. Built with ThreadSanitizer, any data race ends
// the run; in every build the storm must leave a processor whose models are
// the ones its final settings define.
//
// What "the same models" can mean after the storm: the stormed instance has
// run through countless states, so its signal state is its own, and the
// Newton solves, stopping at their tolerance, leave it at a rest point of its
// own too (settled in silence, two histories still differ by up to 1e-3 of
// the output level). So, compared with a fresh instance given the final state
// (and, where a selector group ended with several members on, the same
// selection, which the parameters alone do not determine):
// - the control records, and what the last stage updates read from them,
//   match exactly; the drive, which keeps no such record, has coefficients
//   that deriving them again from the final controls does not change;
// - prepared again, both start from the same rest point and a test signal
//   comes out bit for bit the same.
#include "core/KnobPosition.h"
#include "core/plugin/ProcessorTestSupport.h"
#include "fuzz/RandomSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int maxBlockSize = 256;
constexpr int stateBlobCount = 16;
// Factors above 2 would only make each block dearer under the sanitizer.
constexpr int maxStormFactor = 2;

double stormSeconds()
{
    const char* configured = std::getenv("QUARO_STRESS_SECONDS");
    return configured != nullptr ? std::max(0.1, std::atof(configured)) : 2.0;
}

struct StormCounts
{
    std::atomic<long> parameterChanges { 0 };
    std::atomic<long> stateLoads { 0 };
    std::atomic<long> blocks { 0 };
    std::atomic<long> oversizedBlocks { 0 };
    std::atomic<bool> nonFiniteOutput { false };
};

void automate(FerrodynAudioProcessor& processor, const std::atomic<bool>& stop, StormCounts& counts)
{
    juce::Random random(1);
    const auto ids = listenedParameterIds(processor.names);
    while (!stop.load())
    {
        auto* parameter = processor.parameters.getParameter(ids[random.nextInt(ids.size())]);
        const bool isSwitch = parameter->getNumSteps() == 2;
        parameter->setValueNotifyingHost(isSwitch ? (random.nextBool() ? 1.0f : 0.0f) : random.nextFloat());
        ++counts.parameterChanges;
    }
}

void loadStates(FerrodynAudioProcessor& processor, const std::vector<juce::MemoryBlock>& blobs,
                const std::atomic<bool>& stop, StormCounts& counts)
{
    juce::Random random(2);
    while (!stop.load())
    {
        if (random.nextInt(8) == 0)
        {
            juce::MemoryBlock saved;
            processor.getStateInformation(saved);
            continue;
        }
        const auto& blob = blobs[static_cast<std::size_t>(random.nextInt(stateBlobCount))];
        processor.setStateInformation(blob.getData(), static_cast<int>(blob.getSize()));
        ++counts.stateLoads;
    }
}

void processAudio(FerrodynAudioProcessor& processor, const std::atomic<bool>& stop, StormCounts& counts)
{
    juce::Random random(3);
    constexpr int largestBlock = 4 * maxBlockSize;
    juce::AudioBuffer<float> buffer(2, largestBlock);
    juce::MidiBuffer midi;
    while (!stop.load())
    {
        const bool oversized = random.nextInt(10) == 0;
        const int count = oversized ? maxBlockSize + 1 + random.nextInt(largestBlock - maxBlockSize)
                                    : random.nextInt(maxBlockSize + 1);
        buffer.setSize(2, count, false, false, true);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < count; ++i)
                buffer.setSample(c, i, 0.5f * (random.nextFloat() - 0.5f));
        processor.processBlock(buffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < count; ++i)
                if (!std::isfinite(buffer.getSample(c, i)))
                    counts.nonFiniteOutput = true;
        ++counts.blocks;
        if (oversized)
            ++counts.oversizedBlocks;
    }
}

// Gives `fresh` the selections of `stormed` by switching the member on again.
void matchSelections(FerrodynAudioProcessor& fresh, const FerrodynAudioProcessor& stormed)
{
    const auto& names = fresh.names;
    const int wanted[] = { stormed.ampEngine().selectedDrive(), stormed.selectedChannel(), stormed.selectedTube() };
    const int current[] = { fresh.ampEngine().selectedDrive(), fresh.selectedChannel(), fresh.selectedTube() };
    const auto groups = selectorGroups(names);
    for (std::size_t g = 0; g < groups.size(); ++g)
    {
        if (wanted[g] == current[g])
            continue;
        setPlain(fresh, (*groups[g])[wanted[g]], 0.0f);
        setPlain(fresh, (*groups[g])[wanted[g]], 1.0f);
    }
}

template <typename Atomics>
std::vector<int> loadAll(const Atomics& values)
{
    std::vector<int> loaded;
    for (const auto& value : values)
        loaded.push_back(value.load());
    return loaded;
}

std::vector<std::uint32_t> gainBits(const ChainSettings& chain)
{
    std::vector<std::uint32_t> bits;
    for (const auto* gain : { &chain.inputGain, &chain.outputGain, &chain.driveLevel, &chain.preampVolumeGain })
    {
        const float value = gain->load();
        std::uint32_t word;
        std::memcpy(&word, &value, sizeof word);
        bits.push_back(word);
    }
    return bits;
}

void expectSameRecords(const AmpEngine& stormed, const AmpEngine& fresh)
{
    ASSERT_EQ(stormed.selectedDrive(), fresh.selectedDrive());
    ASSERT_EQ(stormed.selectedChannel(), fresh.selectedChannel());
    ASSERT_EQ(stormed.selectedTube(), fresh.selectedTube());
    EXPECT_EQ(loadAll(stormed.controls().driveKnobs), loadAll(fresh.controls().driveKnobs));
    EXPECT_EQ(loadAll(stormed.controls().powerAmpKnobs), loadAll(fresh.controls().powerAmpKnobs));
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_EQ(loadAll(stormed.preampSettings(c).knobs), loadAll(fresh.preampSettings(c).knobs)) << "channel " << c;
        EXPECT_EQ(stormed.preampSettings(c).toneSwitch, fresh.preampSettings(c).toneSwitch) << "channel " << c;
    }
    // What the last updates built the models from.
    const auto& selected = stormed.preampSettings(stormed.selectedChannel());
    const auto& freshSelected = fresh.preampSettings(fresh.selectedChannel());
    EXPECT_EQ(selected.snapshot, freshSelected.snapshot);
    EXPECT_EQ(selected.voicing, freshSelected.voicing);
    EXPECT_EQ(std::memcmp(&stormed.powerAmpControls(), &fresh.powerAmpControls(), sizeof(PowerAmpSettings)), 0);
    EXPECT_EQ(gainBits(stormed.chainSettings()), gainBits(fresh.chainSettings()))
        << "input, output, drive level and preamp volume gains";
}

// Both channels through their own states with every stage on, so that the
// comparison sees every model whatever routing the final state chose.
void routeEverything(FerrodynAudioProcessor& processor)
{
    setPlain(processor, processor.names.processingModeId, 2.0f);
    for (const auto& id : processor.names.stageSwitchIds)
        setPlain(processor, id, 1.0f);
}

juce::AudioBuffer<float> testSignalThrough(FerrodynAudioProcessor& processor)
{
    constexpr int length = 8 * maxBlockSize;
    juce::AudioBuffer<float> signal(2, length);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
        {
            const double t = i / sampleRate;
            signal.setSample(c, i, static_cast<float>(0.3 * std::sin(2.0 * juce::MathConstants<double>::pi * (110.0 + 55.0 * c) * t)
                                                      * std::exp(-4.0 * t)));
        }
    juce::MidiBuffer midi;
    for (int start = 0; start < length; start += maxBlockSize)
    {
        juce::AudioBuffer<float> block(signal.getArrayOfWritePointers(), 2, start, maxBlockSize);
        processor.processBlock(block, midi);
    }
    return signal;
}

// Both channel states of the drive, copied with their signal state, process
// a test signal bit for bit as copies whose coefficients were derived again
// from the final controls.
void expectDriveCoefficientsCurrent(const AmpEngine& engine)
{
    const int model = engine.selectedDrive();
    const auto& knobs = engine.controls().driveKnobs;
    const double gain = singlePrecisionKnobPosition(knobs[static_cast<std::size_t>(model * 3)].load());
    const double tone = singlePrecisionKnobPosition(knobs[static_cast<std::size_t>(model * 3 + 1)].load());
    for (int c = 0; c < AmpEngine::channelStateCount; ++c)
    {
        DriveState stormed = engine.driveState(c);
        DriveState derivedAgain = stormed;
        configureDrive(derivedAgain, static_cast<DriveModel>(model), gain, tone, engine.modelSampleRate(), false);
        bool identical = true;
        for (int i = 0; i < 4096; ++i)
        {
            const double x = 0.3 * std::sin(0.01 * i) * std::exp(-0.0005 * i);
            const double a = processDrive(stormed, x);
            const double b = processDrive(derivedAgain, x);
            identical = identical && std::memcmp(&a, &b, sizeof a) == 0;
        }
        EXPECT_TRUE(identical) << "drive state " << c;
    }
}

bool bitIdentical(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp(a.getReadPointer(c), b.getReadPointer(c), sizeof(float) * static_cast<std::size_t>(a.getNumSamples())) != 0)
            return false;
    return true;
}
}

TEST(ParameterStorm, LeavesTheModelsTheFinalSettingsDefine)
{
    juce::Random random(4);
    std::vector<juce::MemoryBlock> blobs;
    for (int n = 0; n < stateBlobCount; ++n)
        blobs.push_back(randomStateBlob(random, maxStormFactor));

    FerrodynAudioProcessor stormed;
    prepare(stormed, sampleRate, maxBlockSize);

    StormCounts counts;
    std::atomic<bool> stop { false };
    std::thread automation(automate, std::ref(stormed), std::cref(stop), std::ref(counts));
    std::thread loader(loadStates, std::ref(stormed), std::cref(blobs), std::cref(stop), std::ref(counts));
    std::thread audio(processAudio, std::ref(stormed), std::cref(stop), std::ref(counts));
    std::this_thread::sleep_for(std::chrono::duration<double>(stormSeconds()));
    stop = true;
    automation.join();
    loader.join();
    audio.join();

    std::printf("storm: %ld parameter changes, %ld state loads, %ld blocks (%ld beyond the prepared size)\n",
                counts.parameterChanges.load(), counts.stateLoads.load(), counts.blocks.load(), counts.oversizedBlocks.load());
    ASSERT_GT(counts.parameterChanges.load(), 0);
    ASSERT_GT(counts.stateLoads.load(), 0);
    ASSERT_GT(counts.oversizedBlocks.load(), 0);
    EXPECT_FALSE(counts.nonFiniteOutput.load());

    // One block brings every stage up to date.
    processSilence(stormed, 2, maxBlockSize);
    const auto& engine = stormed.ampEngine();
    EXPECT_EQ(engine.driveUpdatePending(), DirtyLevel::Clean);
    EXPECT_EQ(engine.preampUpdatePending(), DirtyLevel::Clean);
    EXPECT_EQ(engine.powerAmpUpdatePending(), DirtyLevel::Clean);

    const auto finalState = stateOf(stormed);
    FerrodynAudioProcessor fresh;
    fresh.setStateInformation(finalState.getData(), static_cast<int>(finalState.getSize()));
    matchSelections(fresh, stormed);
    prepare(fresh, sampleRate, maxBlockSize);
    processSilence(fresh, 2, maxBlockSize);
    expectSameRecords(stormed.ampEngine(), fresh.ampEngine());

    expectDriveCoefficientsCurrent(stormed.ampEngine());

    for (auto* processor : { &stormed, &fresh })
    {
        routeEverything(*processor);
        prepare(*processor, sampleRate, maxBlockSize);
    }
    const auto stormedOutput = testSignalThrough(stormed);
    EXPECT_GT(stormedOutput.getMagnitude(0, stormedOutput.getNumSamples()), 0.0f);
    EXPECT_TRUE(bitIdentical(stormedOutput, testSignalThrough(fresh)));
}
