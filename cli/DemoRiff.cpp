/*
 * Supplies the demo render's input and settings. The synthesised riff is copied into a one-channel
 * AudioClip at the requested rate. A fixed list of ID=VALUE assignments goes through the same path
 * as --set, so an unknown ID or bad value throws CommandError.
 */
#include "DemoRiff.h"

#include "GuitarRiff.h"
#include "ParameterSettings.h"

AudioClip synthesiseDemoRiff(double sampleRate)
{
    const auto mono = synthesiseGuitarRiff(sampleRate);
    AudioClip clip;
    clip.sampleRate = sampleRate;
    clip.samples.setSize(1, static_cast<int>(mono.size()));
    clip.samples.copyFrom(0, 0, mono.data(), static_cast<int>(mono.size()));
    return clip;
}

void applyDemoSettings(FerrodynAudioProcessor& processor)
{
    const char* settings[] = {
        "Drive TS Gain=20",    "Drive TS Tone=55",     "Drive TS Level=80",
        "HL=on",               "Preamp HL Gain=65",    "Preamp HL Bass=55",   "Preamp HL Middle=45",
        "Preamp HL Treble=55", "Preamp HL Presence=45", "Preamp HL Volume=55", "Preamp HL Modern=on",
        "Preamp HL Contour=on", "Poweramp 6L6 Master=40", "Poweramp 6L6 Level=60",
        "Oversampling=4",
    };
    // Assignments are applied in list order, so any later entry wins over an earlier one for the
    // same parameter.
    for (const char* setting : settings)
        applyAssignment(processor, setting);
}
