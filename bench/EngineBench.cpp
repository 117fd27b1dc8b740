// The whole amp as a host runs it: host-rate blocks of the built-in riff
// through the engine, per channel, tube, gain, factor and channel count.
// Reports host-rate samples per second and the real-time factor at 48 kHz.
#include "GuitarRiff.h"
#include "core/AmpEngine.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr double hostRate = 48000.0;
constexpr int blockSize = 512;

// The riff is synthesised on the first call and then shared by every run, which keeps synthesis
// cost out of the timed loops.
const std::vector<float>& riff()
{
    static const std::vector<float> samples = synthesiseGuitarRiff(hostRate);
    return samples;
}

struct Voicing
{
    const char* name;
    int channel;
    bool modern;
};

// The first benchmark argument indexes this table. Channel is the preamp channel index, and modern
// drives both modern switches.
constexpr Voicing voicings[] = {
    { "CL", 0, false }, { "CR", 1, false }, { "SL", 2, false }, { "SL-Modern", 2, true }, { "HL", 3, false }, { "HL-Modern", 3, true },
};

// args: voicing index, tube, preamp gain knob, factor, channel count
void engineBlocks(benchmark::State& state)
{
    // range(0) must be 0 to 5 to stay inside voicings.
    const auto& voicing = voicings[state.range(0)];
    const int tube = static_cast<int>(state.range(1));
    const float gain = static_cast<float>(state.range(2));
    const int factor = static_cast<int>(state.range(3));
    const int channels = static_cast<int>(state.range(4));

    SwitchValues switches;
    switches.modernSL = voicing.modern ? 1.0f : 0.0f;
    switches.modernHL = voicing.modern ? 1.0f : 0.0f;
    AmpEngine engine(switches.live());
    engine.selectPreampChannel(voicing.channel);
    engine.setPreampKnob(voicing.channel, 0, gain);
    engine.selectTube(tube);
    // prepare is called after the channel, knob and tube selections, with the same factor that
    // processBlock gets below.
    engine.prepare(hostRate, blockSize, factor);

    std::vector<float> left(blockSize), right(blockSize);
    float* buffers[] = { left.data(), right.data() };
    const auto& input = riff();
    std::size_t position = 0;
    for (auto _ : state)
    {
        // Both channels get the same riff samples, and the modulo loops the riff. For example,
        // with position 100 samples before the end, the last 412 samples of the block come from
        // its start.
        for (int i = 0; i < blockSize; ++i)
            left[static_cast<std::size_t>(i)] = right[static_cast<std::size_t>(i)] = input[(position + static_cast<std::size_t>(i)) % input.size()];
        position += blockSize;
        // A one-channel run uses MonoLeft, and a two-channel run uses Auto.
        engine.processBlock(buffers, channels, blockSize, hostRate, factor, channels == 1 ? ProcessingMode::MonoLeft : ProcessingMode::Auto);
        benchmark::DoNotOptimize(left.data());
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
    // This is seconds of 48 kHz audio per second of wall time. For example, 1000 blocks of 512
    // samples are 10.67 s of audio, and if they took 0.1 s the factor is about 107.
    state.counters["realtime_x"] = benchmark::Counter(static_cast<double>(state.iterations()) * blockSize / hostRate,
                                                      benchmark::Counter::kIsRate);
    state.SetLabel(std::string(voicing.name) + (tube == 0 ? " 6L6" : " EL34") + " gain " + std::to_string(static_cast<int>(gain))
                   + " x" + std::to_string(factor) + (channels == 1 ? " mono" : " stereo"));
}

void voicingsAtHostRateAndFour(benchmark::internal::Benchmark* b)
{
    // 6 voicings, 2 gains and 2 factors give 24 runs, all with tube 0 and mono.
    for (int v = 0; v < 6; ++v)
        for (int gain : { 50, 100 })
            for (int factor : { 1, 4 })
                b->Args({ v, 0, gain, factor, 1 });
}

void factorSweep(benchmark::internal::Benchmark* b)
{
    // Sweeps the factor on HL-Modern (index 5) at gain 50, both mono and stereo, then compares
    // both tubes on HL at factor 1.
    for (int factor : { 1, 2, 4, 8, 16, 32 })
        for (int channels : { 1, 2 })
            b->Args({ 5, 0, 50, factor, channels });
    for (int tube : { 0, 1 })
        b->Args({ 4, tube, 50, 1, 1 });
}
}

BENCHMARK(engineBlocks)->Name("Engine/voicings")->Apply(voicingsAtHostRateAndFour)->Unit(benchmark::kMicrosecond)->MinTime(0.2);
BENCHMARK(engineBlocks)->Name("Engine/factors")->Apply(factorSweep)->Unit(benchmark::kMicrosecond)->MinTime(0.2);
