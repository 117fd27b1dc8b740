/*
 * Connects the host's parameter tree to the AmpEngine. The constructor registers this processor as
 * listener on every list in listenedLists and hands the engine raw handles to the live switch
 * values. parameterChanged turns each change into an engine call, splitting a knob ID's list
 * position back into (outer, knob) indices. processBlock passes the oversampling factor and
 * processing mode on every block and then republishes the engine's latency. The destructor removes
 * exactly the listeners the constructor added, walking the same lists.
 */
#include "core/plugin/FerrodynAudioProcessor.h"

#include "core/plugin/ParameterLayout.h"
#include "editor/FerrodynAudioProcessorEditor.h"

#include <algorithm>

namespace
{
// Every list whose parameters the processor listens to.
std::vector<const juce::StringArray*> listenedLists(const ParameterNames& names)
{
    // The stage switches, oversampling and processing mode are not here: they are read through raw
    // handles instead of being pushed through the listener.
    return { &names.ioGainIds,  &names.driveModels, &names.driveKnobIds,    &names.preampKnobIds, &names.preampChannels,
             &names.tubeTypes,  &names.powerAmpKnobIds, &names.brightIds,   &names.modernIds,     &names.contourIds };
}
}

// Members initialise in declaration order: names, then parameters, then the handles and engine. So
// each initializer below can use the ones above it, and the engine receives the switch handles at
// construction.
FerrodynAudioProcessor::FerrodynAudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      parameters(*this, nullptr, names.productId, createParameterLayout(names)),
      oversamplingHandle(handle(names.oversamplingId)),
      offlineOversamplingHandle(handle(names.offlineOversamplingId)),
      processingModeHandle(handle(names.processingModeId)),
      sdHandle(handle(names.driveModels[1])),
      engine(liveSwitches())
{
    for (const auto* list : listenedLists(names))
        for (const auto& id : *list)
            parameters.addParameterListener(id, this);
}

FerrodynAudioProcessor::~FerrodynAudioProcessor()
{
    for (const auto* list : listenedLists(names))
        for (const auto& id : *list)
            parameters.removeParameterListener(id, this);
}

// A missing ID trips the debug assertion; in a release build the null pointer is returned as it
// is.
std::atomic<float>* FerrodynAudioProcessor::handle(const juce::String& id) const
{
    auto* value = parameters.getRawParameterValue(id);
    jassert(value != nullptr);
    return value;
}

// Aggregate initialisation fills LiveSwitches' members in declaration order, so this order is the
// layout. It holds the three stage switches, Bright for CL and CR, Modern for SL and HL, and
// Contour for SL and HL.
LiveSwitches FerrodynAudioProcessor::liveSwitches() const
{
    const auto& stage = names.stageSwitchIds;
    return { handle(stage[0]),           handle(stage[1]),           handle(stage[2]),
             handle(names.brightIds[0]), handle(names.brightIds[1]), handle(names.modernIds[2]),
             handle(names.modernIds[3]), handle(names.contourIds[2]), handle(names.contourIds[3]) };
}

const juce::String FerrodynAudioProcessor::getName() const { return names.productId.toString(); }

void FerrodynAudioProcessor::prepareToPlay(double sampleRate, int samplesPerBlock)
{
    engine.prepare(sampleRate, samplesPerBlock, getOversamplingFactor());
    // Prepare can change the engine's latency, so it is reported here as well as after every
    // block.
    reportLatency();
}

// Everything stays allocated until destruction, ready for the next prepare.
void FerrodynAudioProcessor::releaseResources() {}

void FerrodynAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // The engine flushes denormals for the whole block itself.
    const auto mode = static_cast<ProcessingMode>(std::min(2, static_cast<int>(processingModeHandle->load())));
    // The factor and the host rate are passed on every block, not only at prepare, so an offline
    // render or an Oversampling change reaches the engine on the next block.
    engine.processBlock(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples(), getSampleRate(),
                        getOversamplingFactor(), mode);
    reportLatency();
}

void FerrodynAudioProcessor::reportLatency()
{
    // The host is told only when the value differs from what it already has.
    if (engine.latencySamples() != getLatencySamples())
        setLatencySamples(engine.latencySamples());
}

int FerrodynAudioProcessor::getOversamplingFactor() const
{
    if (isNonRealtime())
    {
        // Offline choice index 1..3 maps to 32, 64 and 128; index 0 ("Offline - Same") falls
        // through to the real-time factor.
        switch (static_cast<int>(offlineOversamplingHandle->load()))
        {
            case 1: return 32;
            case 2: return 64;
            case 3: return 128;
            default: break;
        }
    }
    // The real-time parameter is an integer 1..16 stored as a float, and truncation gives the
    // factor.
    return static_cast<int>(oversamplingHandle->load());
}

double FerrodynAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool FerrodynAudioProcessor::acceptsMidi() const { return false; }
bool FerrodynAudioProcessor::producesMidi() const { return false; }
bool FerrodynAudioProcessor::isMidiEffect() const { return false; }
bool FerrodynAudioProcessor::hasEditor() const { return true; }

juce::AudioProcessorEditor* FerrodynAudioProcessor::createEditor()
{
    return new FerrodynAudioProcessorEditor(*this, parameters);
}

void FerrodynAudioProcessor::parameterChanged(const juce::String& parameterID, float newValue)
{
    // Input and Output go to the engine as decibels in -30..30.
    if (parameterID == names.ioGainIds[0])
        return engine.setInputGainDecibels(newValue);
    if (parameterID == names.ioGainIds[1])
        return engine.setOutputGainDecibels(newValue);
    // Bright and Contour only alter coefficients. Modern changes the SL/HL voicing, which
    // updatePreampStage applies only on a Full update, together with a state reset.
    if (names.brightIds.contains(parameterID) || names.contourIds.contains(parameterID))
        return engine.requestPreampUpdate(DirtyLevel::Coefficients);
    if (names.modernIds.contains(parameterID))
        return engine.requestPreampUpdate(DirtyLevel::Full);

    // A selector member switched off changes nothing: the selection follows
    // the member switched on last.
    if (const int model = names.driveModels.indexOf(parameterID); model >= 0)
    {
        // A selector member is a bool parameter, so any value above 0 means it was switched on.
        if (newValue > 0.0f)
            engine.selectDriveModel(model);
    }
    else if (const int p = names.driveKnobIds.indexOf(parameterID); p >= 0)
    {
        // Drive IDs are composed model-major, so position p splits into model p / 3 and knob p %
        // 3; "Drive SD Tone" is p = 4, giving model 1 and knob 1.
        const int knobs = names.driveKnobs.size();
        engine.setDriveKnob(p / knobs, p % knobs, newValue);
    }
    else if (const int channel = names.preampChannels.indexOf(parameterID); channel >= 0)
    {
        if (newValue > 0.0f)
            engine.selectPreampChannel(channel);
    }
    else if (const int q = names.preampKnobIds.indexOf(parameterID); q >= 0)
    {
        // There are six knobs per channel: "Preamp SL Volume" is q = 17, giving channel 2 and knob
        // 5.
        const int knobs = names.preampKnobs.size();
        engine.setPreampKnob(q / knobs, q % knobs, newValue);
    }
    else if (const int tube = names.tubeTypes.indexOf(parameterID); tube >= 0)
    {
        if (newValue > 0.0f)
            engine.selectTube(tube);
    }
    else if (const int r = names.powerAmpKnobIds.indexOf(parameterID); r >= 0)
    {
        // There are four knobs per tube: "Poweramp EL34 Master" is r = 4, giving tube 1 and knob
        // 0.
        const int knobs = names.powerAmpKnobs.size();
        engine.setPowerAmpKnob(r / knobs, r % knobs, newValue);
    }
}

bool FerrodynAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    // Only mono or stereo is accepted, and the input must use the same layout as the output.
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == out;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The framework calls this to create each plug-in instance and takes ownership of it.
    return new FerrodynAudioProcessor();
}
