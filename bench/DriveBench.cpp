#include "models/Drive.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double rate = 48000.0;

// One second of a plucked-string-like signal: a few decaying harmonics of
// 110 Hz, re-plucked every quarter second, peaking around 0.4 V.
std::vector<double> guitarLikeSignal()
{
    std::vector<double> signal(static_cast<size_t>(rate));
    const int pluck = static_cast<int>(rate / 4.0);
    for (size_t n = 0; n < signal.size(); ++n)
    {
        const double t = static_cast<double>(n % pluck) / rate;
        double sum = 0.0;
        for (int harmonic = 1; harmonic <= 6; ++harmonic)
            sum += std::exp(-t * 3.0 * harmonic) * std::sin(2.0 * pi * 110.0 * harmonic * t) / harmonic;
        signal[n] = 0.2 * sum;
    }
    return signal;
}

void processDrivePerSample(benchmark::State& bench, DriveModel model)
{
    const std::vector<double> signal = guitarLikeSignal();
    DriveState state {};
    configureDrive(state, model, 0.5, 0.5, rate, true);

    double sink = 0.0;
    long iterations = 0;
    for (auto _ : bench)
    {
        for (double x : signal)
        {
            sink += processDrive(state, x);
            iterations += state.clipStage.lastIterationCount;
        }
        benchmark::DoNotOptimize(sink);
    }
    const double samples = static_cast<double>(bench.iterations()) * static_cast<double>(signal.size());
    bench.SetItemsProcessed(static_cast<int64_t>(samples));
    bench.counters["ns_per_sample"] = benchmark::Counter(samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    bench.counters["newton_per_sample"] = static_cast<double>(iterations) / samples;
}
} // namespace

BENCHMARK_CAPTURE(processDrivePerSample, TS, DriveModel::TS)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(processDrivePerSample, SD, DriveModel::SD)->Unit(benchmark::kMillisecond);
