/*
 * Sets a bus layout matching the clip, prepares the processor and feeds it fixed-size blocks with
 * an empty MIDI buffer. The loop runs past the clip's end on silent input and copies each output
 * sample back shifted by the reported latency. Afterwards the processor's resources are released.
 */
#include "Renderer.h"

#include "CommandError.h"

RenderResult renderClip(FerrodynAudioProcessor& processor, const AudioClip& input, int blockSize,
                        const std::function<void(double)>& progress)
{
    const int channels = input.samples.getNumChannels();
    const int length = input.samples.getNumSamples();
    // Only a one-channel clip asks for mono; every other channel count asks for a stereo layout.
    const auto channelSet = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(channelSet);
    layout.outputBuses.add(channelSet);
    if (!processor.setBusesLayout(layout))
        throw CommandError("the processor refused a " + std::to_string(channels) + "-channel layout");

    processor.setRateAndBufferSizeDetails(input.sampleRate, blockSize);
    processor.prepareToPlay(input.sampleRate, blockSize);

    RenderResult result;
    result.latencySamples = processor.getLatencySamples();
    result.output.sampleRate = input.sampleRate;
    result.output.samples.setSize(channels, length);

    const auto started = juce::Time::getMillisecondCounterHiRes();
    // Processing runs latency samples past the input's end: a 1000-sample clip with a latency of
    // 64 processes 1064 samples.
    const int total = length + result.latencySamples;
    juce::AudioBuffer<float> block(channels, blockSize);
    juce::MidiBuffer midi;
    for (int position = 0; position < total; position += blockSize)
    {
        const int count = std::min(blockSize, total - position);
        block.setSize(channels, count, false, false, true);
        block.clear();
        // These are the input samples left for this block. The count is zero once position passes
        // the clip's end, so tail blocks stay silent.
        const int available = std::clamp(length - position, 0, count);
        for (int c = 0; c < channels; ++c)
            block.copyFrom(c, 0, input.samples, c, position, available);

        processor.processBlock(block, midi);

        // Output sample t belongs to input sample t - latency.
        const int first = std::max(position, result.latencySamples);
        const int last = std::min(position + count, total);
        for (int t = first; t < last; ++t)
            for (int c = 0; c < channels; ++c)
                result.output.samples.setSample(c, t - result.latencySamples, block.getSample(c, t - position));

        if (progress)
            progress(static_cast<double>(position + count) / std::max(total, 1));
    }
    result.processingSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    processor.releaseResources();
    return result;
}
