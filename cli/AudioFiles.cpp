/*
 * Reads and writes audio clips for the command line through the framework's formats, turning each
 * problem into a CommandError that names the file. The output format comes from the file extension
 * alone, so checkOutputFormat can reject a bad path before rendering, and writeAudioFile makes the
 * same choice again. Writing goes through writeFileSafely with a temporary file, and the callback
 * returns false on any failure.
 */
#include "AudioFiles.h"

#include "CommandError.h"
#include "SafeFileWriter.h"

namespace
{
[[noreturn]] void fail(const juce::File& file, const juce::String& why)
{
    throw CommandError(("'" + file.getFullPathName() + "': " + why).toStdString());
}

std::unique_ptr<juce::AudioFormat> formatForOutput(const juce::File& file)
{
    if (file.hasFileExtension("wav"))
        return std::make_unique<juce::WavAudioFormat>();
    if (file.hasFileExtension("flac"))
        return std::make_unique<juce::FlacAudioFormat>();
    return nullptr;
}
}

void checkOutputFormat(const juce::File& file)
{
    if (formatForOutput(file) == nullptr)
        fail(file, "unsupported output format (use .wav or .flac)");
}

AudioClip readAudioFile(const juce::File& file)
{
    if (!file.existsAsFile())
        fail(file, "no such file");

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    if (reader == nullptr)
        fail(file, "unreadable or unsupported audio format (WAV, AIFF, FLAC or Ogg Vorbis expected)");
    if (reader->numChannels < 1 || reader->numChannels > 2)
        fail(file, juce::String(reader->numChannels) + " channels; only mono and stereo can be rendered");
    // Buffer sizes are int, so longer files are refused, and a rate of zero or less would leave
    // the clip without a timebase.
    if (reader->lengthInSamples > std::numeric_limits<int>::max() || reader->sampleRate <= 0.0)
        fail(file, "too long or without a sample rate");

    AudioClip clip;
    clip.sampleRate = reader->sampleRate;
    clip.samples.setSize(static_cast<int>(reader->numChannels), static_cast<int>(reader->lengthInSamples));
    // The two trailing true flags read the reader's left and right channels into the buffer.
    if (!reader->read(&clip.samples, 0, clip.samples.getNumSamples(), 0, true, true))
        fail(file, "reading the samples failed");
    return clip;
}

void writeAudioFile(const juce::File& file, const AudioClip& clip, bool floatSamples)
{
    auto format = formatForOutput(file);
    if (format == nullptr)
        fail(file, "unsupported output format (use .wav or .flac)");

    writeFileSafely(file, [&](const juce::File& temporary) {
        auto stream = std::make_unique<juce::FileOutputStream>(temporary);
        if (!stream->openedOk())
            return false;
        // Float output means 32 bits. CommandLine refuses --float when the output is FLAC.
        const int bits = floatSamples ? 32 : 24;
        std::unique_ptr<juce::AudioFormatWriter> writer(format->createWriterFor(
            stream.get(), clip.sampleRate, static_cast<unsigned>(clip.samples.getNumChannels()), bits, {}, 0));
        if (writer == nullptr)
            return false;
        // Once the writer exists it deletes the stream itself, so releasing here avoids a double
        // delete. If createWriterFor fails, the unique_ptr still frees the stream.
        stream.release(); // the writer owns the stream now
        return writer->writeFromAudioSampleBuffer(clip.samples, 0, clip.samples.getNumSamples());
    });
}
