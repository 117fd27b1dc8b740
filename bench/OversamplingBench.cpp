/*
 * Times the oversampling parts on their own: designing the up and down filters for one factor, a
 * full pass of one stereo block up to the high rate and back, and a forward-then-inverse real FFT.
 * Each benchmark builds its object once, outside the timed loop. The resampling benchmark passes
 * its input pointers as the downsampling destination, so each later iteration processes the
 * previous output.
 */
#include "oversampling/OversamplingStage.h"
#include "oversampling/PolyphaseFilter.h"
#include "oversampling/RealFourierTransform.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
const FilterDesignSettings processorSettings { 2000.0, -125.0, -1000.0, true, 8 };

// Both anti-alias filters of one factor at 48 kHz, as a rebuild designs them.
void designBothFilters(benchmark::State& state)
{
    const auto factor = static_cast<std::uint64_t>(state.range(0));
    PolyphaseFilter up, down;
    for (auto _ : state)
    {
        // The two designs mirror each other. Up runs at 48 kHz with arguments factor, 1, and down
        // runs at 48000 × factor with arguments 1, factor.
        designFilter(up, 48000, factor, 1, processorSettings);
        designFilter(down, 48000 * factor, 1, factor, processorSettings);
        benchmark::DoNotOptimize(down.latency);
    }
}
// Multiplier 2 gives factors 2, 4, 8, 16, 32, 64 and 128.
BENCHMARK(designBothFilters)->RangeMultiplier(2)->Range(2, 128)->Unit(benchmark::kMillisecond);

// One 512-sample stereo host block up to the model rate and back.
void resampleStereoBlock(benchmark::State& state)
{
    const int factor = static_cast<int>(state.range(0));
    const int blockSize = 512;
    OversamplingStage stage;
    stage.configureOversampling(factor, 48000.0, blockSize, true);

    std::vector<std::vector<float>> channels(2, std::vector<float>(blockSize));
    for (int i = 0; i < blockSize; ++i)
    {
        channels[0][i] = static_cast<float>(0.5 * std::sin(0.05 * i));
        channels[1][i] = static_cast<float>(0.5 * std::cos(0.03 * i));
    }
    float* pointers[2] = { channels[0].data(), channels[1].data() };

    for (auto _ : state)
    {
        double* const* rows = stage.upsampleChannels(pointers, blockSize, 2);
        // highRateLength supplies the row length that upsampleChannels produced, so the down pass
        // reads exactly those samples back into 512.
        stage.downsampleChannels(rows, stage.highRateLength(), pointers, blockSize, 2);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
}
// Runs every factor from 2 to 16, then 32, 64 and 128.
BENCHMARK(resampleStereoBlock)->DenseRange(2, 16, 1)->Arg(32)->Arg(64)->Arg(128)->Unit(benchmark::kMicrosecond);

// The transform sizes the engine uses: convolution (1024 for 512-sample
// blocks) and minimum-phase design (up to 262144).
void realFftRoundTrip(benchmark::State& state)
{
    const auto n = static_cast<std::uint32_t>(state.range(0));
    TRDFT fft;
    fft.setSize(n);
    for (std::uint32_t i = 0; i < n; ++i)
        fft.data()[i] = std::sin(0.01 * i);
    for (auto _ : state)
    {
        fft.transform(TRDFT::forwardConjugate);
        fft.transform(TRDFT::inverseConjugate);
        benchmark::ClobberMemory();
    }
}
// Multiplier 4 gives sizes 1024, 4096, 16384, 65536 and 262144.
BENCHMARK(realFftRoundTrip)->RangeMultiplier(4)->Range(1024, 262144)->Unit(benchmark::kMicrosecond);
} // namespace
