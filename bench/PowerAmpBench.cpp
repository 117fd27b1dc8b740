#include "models/PowerAmp.h"
#include "models/SegmentTable.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double benchRate = 48000.0;

// Plucked notes: a few harmonics with faster decay for the upper ones, a new
// note every quarter second, peaks near 1 V as a driven preamp delivers them.
std::vector<double> guitarLikeInput(int count)
{
    const double notes[] = { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63 };
    std::vector<double> x(static_cast<std::size_t>(count));
    const int noteLength = static_cast<int>(benchRate / 4.0);
    for (int i = 0; i < count; ++i)
    {
        const double f = notes[(i / noteLength) % 6];
        const double t = (i % noteLength) / benchRate;
        double s = 0.0;
        for (int h = 1; h <= 6; ++h)
            s += std::exp(-t * (3.0 + 4.0 * h)) * std::sin(2.0 * 3.14159265358979 * f * h * t) / h;
        x[static_cast<std::size_t>(i)] = 0.8 * s;
    }
    return x;
}

void powerAmpPerSample(benchmark::State& bench)
{
    const int tubeCode = static_cast<int>(bench.range(0));
    const double master = bench.range(1) * 0.01;
    const std::vector<double> input = guitarLikeInput(static_cast<int>(benchRate));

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
