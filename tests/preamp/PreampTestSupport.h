/*
 * Builds preamp states for tests and drives signals through them. A ChannelSetup becomes
 * PreampChannelSettings in configureSettings. selectChannel then installs the circuit update for
 * the channel family and applies the controls with the full-update flag, so a state from
 * stateAtRest starts at its rest point. Every state made by makeState points at one static triode
 * characteristic. pluckedSignal and sineResponsePeak supply inputs and measure outputs through the
 * state's own sampleFunction.
 */
#pragma once

#include "preamp/PreampCircuits.h"
#include "preamp/PreampControls.h"
#include "preamp/TriodeTables.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Channel selection as the stage update performs it.
enum class Channel
{
    CL,
    CR,
    SL,
    HL
};

struct ChannelSetup
{
    Channel channel;
    // configureSettings honours this only for SL and HL; for CL and CR it changes nothing.
    bool modern = false;
    bool toneSwitch = false;
    std::string name() const
    {
        // The array is indexed by the enumerator value, so its order must match Channel; for
        // example { HL, true, true } yields "HL_Modern_Switch".
        static const char* names[] = { "CL", "CR", "SL", "HL" };
        return std::string(names[static_cast<int>(channel)]) + (modern ? "_Modern" : "")
               + (toneSwitch ? "_Switch" : "");
    }
};

inline const std::vector<ChannelSetup>& everyChannel()
{
    // Six setups: Modern appears only for SL and HL, and toneSwitch is never set here.
    static const std::vector<ChannelSetup> setups { { Channel::CL }, { Channel::CR }, { Channel::SL },
                                                    { Channel::SL, true }, { Channel::HL }, { Channel::HL, true } };
    return setups;
}

inline const TriodeTables& testTriodeTables()
{
    static const TriodeTables tables;
    return tables;
}

inline void configureSettings(PreampChannelSettings& settings, const ChannelSetup& setup, std::uint8_t gain = 50)
{
    const bool slHl = setup.channel == Channel::SL || setup.channel == Channel::HL;
    // familyVariant is 1 for CR and SL and 0 for CL and HL; voicing is 3 only for SL or HL with
    // Modern.
    settings.familyVariant = (setup.channel == Channel::CR || setup.channel == Channel::SL) ? 1 : 0;
    settings.voicing = (slHl && setup.modern) ? 3 : 0;
    settings.toneSwitch = setup.toneSwitch ? 1 : 0;
    settings.knobs[0] = gain;
    // The snapshot is copied after gain is placed, so snapshot[0] carries the gain; the other
    // knobs keep the defaults of PreampChannelSettings.
    for (int k = 0; k < 5; ++k)
        settings.snapshot[k] = settings.knobs[k];
}

// What the stage update does for one state on a full update.
inline void selectChannel(PreampState& state, const ChannelSetup& setup, const PreampChannelSettings& settings,
                          double sampleRate)
{
    const bool slHl = setup.channel == Channel::SL || setup.channel == Channel::HL;
    // The circuit update is chosen before the controls are applied, so the full update runs with
    // this family's circuit.
    state.circuitUpdate = slHl ? updateCircuitSlHl : updateCircuitClCr;
    applyPreampControls(settings, sampleRate, state, true);
}

inline std::unique_ptr<PreampState> makeState()
{
    auto state = std::make_unique<PreampState>();
    // The pointer refers to a function-local static, so it stays valid for every state, however
    // long it lives.
    state->characteristic = &testTriodeTables().characteristic;
    return state;
}

inline std::unique_ptr<PreampState> stateAtRest(const ChannelSetup& setup, std::uint8_t gain = 50,
                                                double sampleRate = 44100.0)
{
    auto state = makeState();
    PreampChannelSettings settings;
    configureSettings(settings, setup, gain);
    selectChannel(*state, setup, settings, sampleRate);
    return state;
}

// Plucked string: decaying harmonics of a 110 Hz fundamental, a new pluck
// every half second, peaks around peakVolts.
inline std::vector<double> pluckedSignal(double sampleRate, int count, double peakVolts)
{
    std::vector<double> signal(static_cast<std::size_t>(count));
    const double pi = 3.14159265358979323846;
    // One pluck lasts half a second, which is 22050 samples at 44100 Hz; t restarts at each pluck.
    const int pluckLength = static_cast<int>(sampleRate * 0.5);
    for (int n = 0; n < count; ++n)
    {
        const double t = static_cast<double>(n % pluckLength) / sampleRate;
        // Plucks alternate between the two fundamentals: even-numbered plucks use 110 Hz and odd
        // ones 146.8 Hz.
        const double fundamental = (n / pluckLength) % 2 == 0 ? 110.0 : 146.8;
        double sum = 0.0;
        for (int h = 1; h <= 6; ++h)
            sum += std::exp(-t * (3.0 + 2.0 * h)) * std::sin(2.0 * pi * fundamental * h * t) / h;
        signal[static_cast<std::size_t>(n)] = peakVolts * sum / 1.5;
    }
    return signal;
}

// Peak of the steady-state response to a small sine (second half of the run).
inline double sineResponsePeak(PreampState& state, double frequency, double amplitude, double sampleRate)
{
    const double pi = 3.14159265358979323846;
    // The run lasts 0.2 s, which is 8820 samples at 44100 Hz.
    const int count = static_cast<int>(sampleRate * 0.2);
    double peak = 0.0;
    double rest = 0.0;
    for (int n = 0; n < count; ++n)
    {
        const double y = state.sampleFunction(amplitude * std::sin(2.0 * pi * frequency * n / sampleRate), &state,
                                              20, 0.009999999776482582);
        // The first output is taken as the rest level, so the peak measures only the swing around
        // it and not the bias.
        if (n == 0)
            rest = y;
        // Only samples from count / 2 onward (4410 at 44100 Hz) count, which skips the start-up
        // transient.
        if (n >= count / 2)
            peak = std::fmax(peak, std::fabs(y - rest));
    }
    return peak;
}
