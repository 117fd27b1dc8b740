// The three stage updates: each turns the stored controls into model
// coefficients for both channel states, at the current model rate, resetting
// the states to their rest points when a full update is pending.
#include "core/AmpEngine.h"

#include "core/KnobPosition.h"
#include "models/SegmentTable.h"
#include "models/TubeCharacteristics.h"
#include "preamp/PreampCircuits.h"
#include "preamp/PreampControls.h"

namespace
{
// A relaxed load is enough here, because each update calls take() with acquire before it reads any
// control.
std::uint8_t loadByte(const std::atomic<std::uint8_t>& byte)
{
    return byte.load(std::memory_order_relaxed);
}

// A raw bool parameter value of 0.0 or 1.0 truncates to the byte 0 or 1.
std::uint8_t switchByte(const std::atomic<float>* value)
{
    return static_cast<std::uint8_t>(value->load(std::memory_order_relaxed));
}
}

void AmpEngine::updateDriveStage()
{
    // Only a pending Full resets the states; a Coefficients update keeps their signal memory.
    const bool reset = driveDirty.take() == DirtyLevel::Full;
    const int model = selectedDrive();
    // Knob bytes are laid out model-major, three per model, so model 1's Gain is byte 3.
    const auto* knobs = &stageControls.driveKnobs[static_cast<std::size_t>(model * driveKnobCount)];
    const float gain = singlePrecisionKnobPosition(loadByte(knobs[0]));
    const float tone = singlePrecisionKnobPosition(loadByte(knobs[1]));
    // Level is not passed to configureDrive; it becomes a separate chain gain, clamped like Gain
    // and Tone to 0.001..0.999.
    chain.driveLevel.store(singlePrecisionKnobPosition(loadByte(knobs[2])));

    // Every state in driveStates gets the same model, positions and rate.
    for (auto& state : driveStates)
        configureDrive(state, static_cast<DriveModel>(model), gain, tone, modelSampleRate(), reset);
}

void AmpEngine::updatePreampStage()
{
    const bool reset = preampDirty.take() == DirtyLevel::Full;
    const int channel = selectedChannel();
    PreampChannelSettings& selected = preampChannelSettings[static_cast<std::size_t>(channel)];

    if (reset)
    {
        // CL and CR (0, 1) share one circuit routine, and SL and HL (2, 3) share the other. The
        // routine and the SL/HL voicing (3 when Modern is on, else 0) are only rebound under
        // reset.
        const bool cleanFamily = channel < 2;
        if (!cleanFamily)
            selected.voicing = switchByte(channel == 2 ? switches.modernSL : switches.modernHL) != 0 ? 3 : 0;
        for (auto& state : preampStates)
            state.circuitUpdate = cleanFamily ? updateCircuitClCr : updateCircuitSlHl;
    }

    // All four tone switches are refreshed, not just the selected channel's, so a switch flipped
    // while its channel was inactive is current when that channel is selected.
    preampChannelSettings[0].toneSwitch = switchByte(switches.brightCL);
    preampChannelSettings[1].toneSwitch = switchByte(switches.brightCR);
    preampChannelSettings[2].toneSwitch = switchByte(switches.contourSL);
    preampChannelSettings[3].toneSwitch = switchByte(switches.contourHL);

    // Each atomic knob byte is copied into the plain snapshot that applyPreampControls reads.
    for (std::size_t k = 0; k < selected.snapshot.size(); ++k)
        selected.snapshot[k] = loadByte(selected.knobs[k]);
    // Knob 5 is Volume in the preampKnobs order; it becomes a chain gain rather than a circuit
    // coefficient.
    chain.preampVolumeGain.store(preampVolumeGainFor(loadByte(selected.knobs[5])));

    for (auto& state : preampStates)
        applyPreampControls(selected, modelSampleRate(), state, reset);
}

void AmpEngine::updatePowerAmpStage()
{
    const bool reset = powerAmpDirty.take() == DirtyLevel::Full;
    const int tube = selectedTube();
    // There are four knobs per tube, so tube 1 reads bytes 4..7.
    const auto* knobs = &stageControls.powerAmpKnobs[static_cast<std::size_t>(tube * powerAmpKnobCount)];
    PowerAmpSettings& settings = powerAmpSettings;
    // Only tube index 1 selects the EL34 code; any other index uses the 6L6 code.
    settings.tubeCode = tube == 1 ? tubeCodeEl34 : tubeCode6L6;
    settings.master = loadByte(knobs[0]);
    settings.level = loadByte(knobs[1]);
    settings.presence = loadByte(knobs[2]);
    settings.depth = loadByte(knobs[3]);

    for (auto& state : powerAmpStates)
    {
        // One circuit and one loudspeaker record serve both tubes.
        loadAmpRecord(state, powerAmpCircuitRecord, powerAmpSpeakerRecord, settings.tubeCode,
                      leakageInductance(settings.leakageIndex));
        // Knob bytes become fractions by multiplying by 0.01 (Master 30 gives 0.3); unlike the
        // drive positions, they are not clamped away from 0 and 1.
        configurePowerAmp(state, settings.master * 0.01, settings.presence * 0.01, settings.depth * 0.01,
                          modelSampleRate(), reset);
        state.inputTrim = applyTaper(settings.inputTrimPosition * 0.01, settings.inputTrimTaper);
        // Level 50 gives 0.5 before the taper curve shapes it into levelGain.
        state.levelGain = applyTaper(settings.level * 0.01, settings.levelTaper);
    }
}
