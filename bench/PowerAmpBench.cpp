/*
 * Times the power amp model per sample on the riff scaled to a 1 V peak, for two tube codes each
 * at two Master settings. The amp record is loaded and configured once per benchmark, with the
 * level set through applyTaper. Each iteration then runs the whole riff through processPowerAmp.
 * It reports time per sample and the mean of lastIterationCount per sample.
 */
#include "RiffSignal.h"
#include "models/PowerAmp.h"
#include "models/SegmentTable.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double benchRate = 48000.0;

void powerAmpPerSample(benchmark::State& bench)
{
    const int tubeCode = static_cast<int>(bench.range(0));
    // The Master argument is in percent, so 30 becomes 0.3.
    const double master = bench.range(1) * 0.01;
    const std::vector<double> input = riffSignal(benchRate, 1.0);

    PowerAmpState amp {};
    loadAmpRecord(amp, powerAmpCircuitRecord, powerAmpSpeakerRecord, tubeCode, leakageInductance(0));
    configurePowerAmp(amp, master, 0.5, 0.5, benchRate, true);
    amp.levelGain = applyTaper(0.5, 1);

    long long iterations = 0;
    long long samples = 0;
    for (auto _ : bench)
    {
        double sum = 0.0;
        for (double x : input)
        {
            sum += processPowerAmp(amp, x, 20, 0.01);
            iterations += amp.lastIterationCount;
        }
        // samples counts only completed passes, so it matches the iteration total used for the
        // mean.
        samples += static_cast<long long>(input.size());
        benchmark::DoNotOptimize(sum);
    }
    bench.SetItemsProcessed(samples);
    bench.counters["time_per_sample"] = benchmark::Counter(static_cast<double>(samples),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    bench.counters["mean_iterations"] = static_cast<double>(iterations) / static_cast<double>(samples);
}
}

// Arguments: tube code (4 = 6L6, 1 = EL34), Master knob.
BENCHMARK(powerAmpPerSample)->Args({ 4, 30 })->Args({ 4, 100 })->Args({ 1, 30 })->Args({ 1, 100 })->Unit(benchmark::kMillisecond);
