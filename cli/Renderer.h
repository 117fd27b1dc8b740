#pragma once

#include "AudioFiles.h"
#include "core/plugin/FerrodynAudioProcessor.h"

#include <functional>

struct RenderResult
{
    AudioClip output;
    int latencySamples = 0;
    double processingSeconds = 0.0;
};

// Runs a clip through the processor block by block, as a host would, and
// compensates the reported latency: the output is aligned with the input and
// exactly as long, the filters' tail flushed with silence. The processor's
// non-realtime flag and parameters are left as the caller set them.
// `progress` receives the fraction done after every block.
RenderResult renderClip(FerrodynAudioProcessor& processor, const AudioClip& input, int blockSize,
                        const std::function<void(double)>& progress = {});
