/*
 * Runs one render from arguments to a written file. runRenderCommand answers help and parameter
 * listing early, checks settings and output targets before reading audio, applies settings, and
 * optionally saves a preset. It then renders with a progress bar on the error stream and prints a
 * summary of peak, RMS, latency and speed. Any CommandError becomes one line on the error stream
 * and exit code 2.
 */
#include "RenderCommand.h"

#include "AudioFiles.h"
#include "SafeFileWriter.h"
#include "CommandError.h"
#include "CommandLine.h"
#include "DemoRiff.h"
#include "ParameterSettings.h"
#include "Presets.h"
#include "ProgressBar.h"
#include "Renderer.h"

#include <cmath>

namespace
{
constexpr double demoSampleRate = 48000.0;

// Options with a dedicated flag may not also be set through --set.
void checkForDoubleSettings(const RenderOptions& options, const ParameterNames& names)
{
    for (const auto& assignment : options.assignments)
    {
        const auto id = assignedId(assignment);
        const bool twice = (options.oversampling && id == names.oversamplingId)
                           || (options.offlineFactor && id == names.offlineOversamplingId)
                           || (options.processingMode && id == names.processingModeId);
        if (twice)
            throw CommandError(("'" + id + "' is set both by --set and by its own option").toStdString());
    }
}

// Later steps overwrite earlier ones: a preset overrides the demo settings, --set assignments
// override the preset, and the dedicated options come last.
void applySettings(FerrodynAudioProcessor& processor, const RenderOptions& options)
{
    if (options.demo)
        applyDemoSettings(processor);
    if (options.presetPath.isNotEmpty())
        loadPreset(processor, juce::File::getCurrentWorkingDirectory().getChildFile(options.presetPath));
    for (const auto& assignment : options.assignments)
        applyAssignment(processor, assignment);

    const auto& names = processor.names;
    if (options.oversampling)
        setParameter(processor, names.oversamplingId, juce::String(*options.oversampling));
    if (options.offlineFactor)
        setParameter(processor, names.offlineOversamplingId, "Offline - " + juce::String(*options.offlineFactor) + "x");
    if (options.processingMode)
        setParameter(processor, names.processingModeId, juce::String(*options.processingMode));
    // Non-realtime mode is set on exactly when an offline factor was given and set off otherwise,
    // whatever the preset held.
    processor.setNonRealtime(options.offlineFactor.has_value());
}

juce::String decibels(float linear)
{
    // Amplitude to decibels with one decimal: 0.5 gives -6.0 dBFS. Zero is printed as -inf instead
    // of taking log10 of 0.
    return linear > 0.0f ? juce::String(20.0 * std::log10(linear), 1) + " dBFS" : "-inf dBFS";
}

float rms(const juce::AudioBuffer<float>& samples)
{
    double sum = 0.0;
    for (int c = 0; c < samples.getNumChannels(); ++c)
        for (int i = 0; i < samples.getNumSamples(); ++i)
            sum += static_cast<double>(samples.getSample(c, i)) * samples.getSample(c, i);
    const double count = static_cast<double>(samples.getNumChannels()) * samples.getNumSamples();
    return count > 0 ? static_cast<float>(std::sqrt(sum / count)) : 0.0f;
}

juce::File resolve(const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile(path);
}
}

int runRenderCommand(const juce::StringArray& arguments, std::ostream& output, std::ostream& errors)
{
    try
    {
        const auto options = parseCommandLine(arguments);
        if (options.help)
        {
            output << usageText();
            return 0;
        }

        FerrodynAudioProcessor processor;
        if (options.listParameters)
        {
            output << describeParameters(processor);
            return 0;
        }

        checkForDoubleSettings(options, processor.names);
        // Both targets are checked before the input is read or anything is rendered, so a bad path
        // fails before the slow work.
        const auto outputFile = resolve(options.outputPath);
        checkOutputFormat(outputFile);
        checkWritableTarget(outputFile);
        if (options.savePresetPath.isNotEmpty())
            checkWritableTarget(resolve(options.savePresetPath));
        const auto input = options.demo ? synthesiseDemoRiff(demoSampleRate) : readAudioFile(resolve(options.inputPath));
        applySettings(processor, options);
        if (options.savePresetPath.isNotEmpty())
            savePreset(processor, resolve(options.savePresetPath));

        const double duration = input.samples.getNumSamples() / input.sampleRate;
        output << "quaro-render: " << (options.demo ? juce::String("built-in demo riff") : options.inputPath) << " ("
               << juce::String(duration, 2) << " s, " << input.samples.getNumChannels() << " ch, " << input.sampleRate
               << " Hz) through Quaro at " << processor.getOversamplingFactor() << "x"
               << (options.offlineFactor ? " offline" : "") << std::endl;

        RenderResult result;
        {
            // The bar lives in its own scope, so its destructor ends the bar's line before the
            // summary goes to output.
            ProgressBar progress(errors);
            result = renderClip(processor, input, options.blockSize, [&](double f) { progress.update(f); });
        }
        writeAudioFile(outputFile, result.output, options.floatOutput);

        const auto& rendered = result.output.samples;
        // getMagnitude is only called on a non-empty buffer; an empty render reports a peak of 0,
        // printed as -inf dBFS.
        const float peak = rendered.getNumSamples() > 0 ? rendered.getMagnitude(0, rendered.getNumSamples()) : 0.0f;
        output << "wrote " << options.outputPath << ": " << juce::String(duration, 2) << " s, peak " << decibels(peak)
               << ", RMS " << decibels(rms(rendered)) << ", latency " << result.latencySamples << " samples compensated, "
               << juce::String(result.processingSeconds > 0.0 ? duration / result.processingSeconds : 0.0, 1)
               << "x real time" << std::endl;
        return 0;
    }
    catch (const CommandError& error)
    {
        errors << "quaro-render: " << error.what() << std::endl;
        return 2;
    }
}
