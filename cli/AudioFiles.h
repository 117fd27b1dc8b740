#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

struct AudioClip
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 48000.0;
};

// Reads any format the framework's basic format manager knows (WAV, AIFF,
// FLAC, Ogg Vorbis), mono or stereo. Throws CommandError otherwise.
AudioClip readAudioFile(const juce::File& file);

// Writes WAV (24-bit integer, or 32-bit float) or FLAC (24-bit), chosen by
// the file's extension, without ever leaving a partial file behind.
void writeAudioFile(const juce::File& file, const AudioClip& clip, bool floatSamples);

// Throws CommandError unless the file's extension names a format we write.
void checkOutputFormat(const juce::File& file);
