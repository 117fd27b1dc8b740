#pragma once

#include "AudioFiles.h"
#include "core/plugin/FerrodynAudioProcessor.h"

// About eight seconds of a guitar DI signal made by plucked-string synthesis:
// palm-muted chugs, power chords and a single-note run, peaking near -12 dBFS
// as a real pickup into an interface would. Mono, deterministic.
AudioClip synthesiseDemoRiff(double sampleRate);

// A crunchy high-gain setting that suits the riff.
void applyDemoSettings(FerrodynAudioProcessor& processor);
