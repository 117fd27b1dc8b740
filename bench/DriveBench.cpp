/*
 * Times the drive model per sample on the riff scaled to a 0.4 V peak, with one benchmark per
 * model. Each benchmark configures one DriveState once and then runs the whole signal through
 * processDrive on every iteration. It reports time per sample and the mean Newton iterations per
 * sample, read from the clip stage after each sample.
 */
#include "RiffSignal.h"
#include "models/Drive.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr double rate = 48000.0;

void processDrivePerSample(benchmark::State& bench, DriveModel model)
{
    const std::vector<double> signal = riffSignal(rate, 0.4);
    DriveState state {};
    configureDrive(state, model, 0.5, 0.5, rate, true);

    double sink = 0.0;
    long iterations = 0;
    for (auto _ : bench)
    {
        for (double x : signal)
        {
            sink += processDrive(state, x);
            // The count runs across all benchmark iterations, so dividing by the total sample
            // count below gives a mean per sample.
            iterations += state.clipStage.lastIterationCount;
        }
        benchmark::DoNotOptimize(sink);
    }
    const double samples = static_cast<double>(bench.iterations()) * static_cast<double>(signal.size());
    bench.SetItemsProcessed(static_cast<int64_t>(samples));
    // A rate counter divides the sample total by elapsed time, and kInvert flips that into time
    // per sample.
    bench.counters["ns_per_sample"] = benchmark::Counter(samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    bench.counters["newton_per_sample"] = static_cast<double>(iterations) / samples;
}
} // namespace

BENCHMARK_CAPTURE(processDrivePerSample, TS, DriveModel::TS)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(processDrivePerSample, SD, DriveModel::SD)->Unit(benchmark::kMillisecond);
