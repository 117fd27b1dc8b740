// Fuzzes setStateInformation with arbitrary bytes. Whatever the bytes, the
// processor must not crash or run into undefined behaviour, and:
// - bytes that are not a state of this product (no envelope, no XML, another
//   root) change no parameter at all. What counts as a state is decided by
//   the envelope check the processor uses, as the framework's own parser must
//   not see malformed UTF-8;
// - after a state of this product, every parameter lies in its range, a
//   block then processed comes out finite and within the output clamp, and
//   the state saved then is again one of this product.
// A fresh processor replaces one that loaded a state, so every input starts
// from the same defaults and selections.
#include "core/plugin/FerrodynAudioProcessor.h"
#include "core/plugin/StateBlob.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 64;
constexpr float outputLimit = 6.0f;

[[noreturn]] void fail(const char* what, const juce::String& detail = {})
{
    std::fprintf(stderr, "state fuzzer: %s %s\n", what, detail.toRawUTF8());
    std::abort();
}

std::unique_ptr<FerrodynAudioProcessor>& processor()
{
    static std::unique_ptr<FerrodynAudioProcessor> instance;
    return instance;
}

void startFreshProcessor()
{
    auto& instance = processor();
    instance.reset();
    instance = std::make_unique<FerrodynAudioProcessor>();
    instance->setRateAndBufferSizeDetails(sampleRate, blockSize);
    instance->prepareToPlay(sampleRate, blockSize);
}

std::vector<float> parameterValues(const FerrodynAudioProcessor& p)
{
    std::vector<float> values;
    for (auto* parameter : p.getParameters())
        values.push_back(parameter->getValue());
    return values;
}

bool isStateOfThisProduct(const std::uint8_t* data, std::size_t size, const FerrodynAudioProcessor& p)
{
    const auto xml = xmlFromStateBlob(data, static_cast<int>(size));
    return xml != nullptr && xml->hasTagName(p.names.productId.toString());
}

void checkParametersInRange(const FerrodynAudioProcessor& p)
{
    for (auto* base : p.getParameters())
    {
        const auto* parameter = dynamic_cast<const juce::RangedAudioParameter*>(base);
        const float normalised = parameter->getValue();
        const auto& range = parameter->getNormalisableRange();
        const float plain = parameter->convertFrom0to1(normalised);
        if (!(normalised >= 0.0f && normalised <= 1.0f) || !(plain >= range.start && plain <= range.end))
            fail("parameter out of its range after loading a state:",
                 parameter->getParameterID() + " = " + juce::String(plain));
    }
}

void checkBlockIsFiniteAndClamped(FerrodynAudioProcessor& p)
{
    juce::AudioBuffer<float> buffer(2, blockSize);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample(c, i, 0.5f * std::sin(0.1f * static_cast<float>(i + 7 * c)));
    juce::MidiBuffer midi;
    p.processBlock(buffer, midi);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
        {
            const float y = buffer.getSample(c, i);
            if (!(std::abs(y) <= outputLimit))
                fail("block after loading a state is not finite or exceeds the clamp:", juce::String(y));
        }
}

void checkSavedStateIsReadable(FerrodynAudioProcessor& p)
{
    juce::MemoryBlock saved;
    p.getStateInformation(saved);
    if (!isStateOfThisProduct(static_cast<const std::uint8_t*>(saved.getData()), saved.getSize(), p))
        fail("the state saved after loading one is not a state of this product");
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Kept for the whole run and never shut down: the framework's own statics
    // may already be gone when those of this file are destroyed.
    static const auto* const framework = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused(framework);
    startFreshProcessor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return -1;
    auto& p = *processor();
    const auto before = parameterValues(p);
    const bool isState = isStateOfThisProduct(data, size, p);

    p.setStateInformation(data, static_cast<int>(size));

    if (!isState)
    {
        const auto after = parameterValues(p);
        if (std::memcmp(before.data(), after.data(), sizeof(float) * before.size()) != 0)
            fail("bytes that are not a state changed a parameter");
        return 0;
    }

    checkParametersInRange(p);
    checkBlockIsFiniteAndClamped(p);
    checkSavedStateIsReadable(p);
    startFreshProcessor();
    return 0;
}
