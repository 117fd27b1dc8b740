/*
 * Times each preamp channel per sample at Gain 50 and 100 on the riff scaled to 0.3 V. One
 * PreampState per benchmark is pointed at shared triode tables and given the SL/HL or CL/CR update
 * function. It is then configured by applyPreampControls, and afterwards each sample goes through
 * its sampleFunction. The Newton iteration count is read back after every sample.
 */
#include "RiffSignal.h"
#include "preamp/PreampCircuits.h"
#include "preamp/PreampControls.h"
#include "preamp/TriodeTables.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

// Preamp cost per sample at 48 kHz on the built-in riff (peaks 0.3 V), per channel and at Gain 50 and 100, with the
// mean Newton iterations per sample.

namespace
{
constexpr double sampleRate = 48000.0;

struct ChannelCase
{
    bool slHl;
    std::uint8_t familyVariant;
    std::uint8_t voicing;
};

// CL, CR, SL, SL Modern, HL, HL Modern
const ChannelCase channelCases[] { { false, 0, 0 }, { false, 1, 0 }, { true, 1, 0 },
                                   { true, 1, 3 },  { true, 0, 0 },  { true, 0, 3 } };
const char* const channelNames[] { "CL", "CR", "SL", "SL Modern", "HL", "HL Modern" };

const TriodeTables& triodeTables()
{
    // The tables are built once on first use, and every PreampState points into them, so they must
    // outlive the benchmarks.
    static const TriodeTables tables;
    return tables;
}

void preampPerSample(benchmark::State& benchState)
{
    // range(0) indexes both channelCases and channelNames, so it must stay between 0 and 5.
    const ChannelCase& channel = channelCases[benchState.range(0)];
    auto preamp = std::make_unique<PreampState>();
    preamp->characteristic = &triodeTables().characteristic;
    PreampChannelSettings settings;
    // The Gain argument (50 or 100) goes into the first snapshot slot.
    settings.snapshot[0] = static_cast<std::uint8_t>(benchState.range(1));
    settings.familyVariant = channel.familyVariant;
    settings.voicing = channel.voicing;
    // The update function must be set before applyPreampControls, which configures the state it
    // points to.
    preamp->circuitUpdate = channel.slHl ? updateCircuitSlHl : updateCircuitClCr;
    applyPreampControls(settings, sampleRate, *preamp, true);

    const std::vector<double> input = riffSignal(sampleRate, 0.3);
    long long samples = 0;
    long long iterations = 0;
    for (auto _ : benchState)
    {
        for (double x : input)
        {
            benchmark::DoNotOptimize(preamp->sampleFunction(x, preamp.get(), 20, 0.009999999776482582));
            iterations += preamp->lastIterationCount;
        }
        samples += static_cast<long long>(input.size());
    }
    benchState.SetLabel(channelNames[benchState.range(0)]);
    benchState.counters["time_per_sample"]
        = benchmark::Counter(static_cast<double>(samples), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchState.counters["mean_iterations"] = static_cast<double>(iterations) / static_cast<double>(samples);
}
} // namespace

// The product of 6 channels and 2 gains gives 12 runs.
BENCHMARK(preampPerSample)->ArgsProduct({ { 0, 1, 2, 3, 4, 5 }, { 50, 100 } })->Unit(benchmark::kMillisecond);
