#pragma once

#include "AudioFiles.h"
#include "core/plugin/FerrodynAudioProcessor.h"

// The built-in guitar riff as a clip to render.
AudioClip synthesiseDemoRiff(double sampleRate);

// A crunchy high-gain setting that suits the riff.
void applyDemoSettings(FerrodynAudioProcessor& processor);
