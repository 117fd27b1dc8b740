/*
 * Checks the processor's parameter list as a host sees it. It covers the count and the ID at
 * chosen positions, that each name is its ID, the default plain values, and a few ranges and text
 * forms.
 */
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

TEST(ParameterLayout, HasTheSixtySixParametersInHostOrder)
{
    FerrodynAudioProcessor processor;
    const auto& list = processor.getParameters();
    ASSERT_EQ(list.size(), 66);

    // The gaps follow from the groups. Preamp CL Gain at 19 to Preamp HL Volume at 42 is 24 knobs,
    // six for each of four channels. Bright, Modern and Contour start four apart at 43, 47 and 51.
    // 55 to 62 holds eight power-amp knobs.
    const std::pair<int, const char*> spots[] = {
        { 0, "Input" },          { 1, "Output" },           { 2, "Drive On" },  { 5, "TS" },
        { 6, "SD" },             { 7, "CL" },               { 10, "HL" },       { 11, "6L6" },
        { 12, "EL34" },          { 13, "Drive TS Gain" },   { 18, "Drive SD Level" },
        { 19, "Preamp CL Gain" }, { 24, "Preamp CL Volume" }, { 42, "Preamp HL Volume" },
        { 43, "Preamp CL Bright" }, { 47, "Preamp CL Modern" }, { 51, "Preamp CL Contour" },
        { 55, "Poweramp 6L6 Master" }, { 62, "Poweramp EL34 Depth" }, { 63, "Oversampling" },
        { 64, "Oversampling Offline" }, { 65, "Processing Mode" },
    };
    for (const auto& [index, id] : spots)
    {
        // A parameter without an ID yields null here, and the assertion stops the loop before the
        // ID is read.
        const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*>(list[index]);
        ASSERT_NE(withId, nullptr);
        EXPECT_EQ(withId->paramID, juce::String(id)) << "index " << index;
        // getName(100) allows up to 100 characters, enough for every ID in the list.
        EXPECT_EQ(withId->getName(100), juce::String(id)) << "the name is the ID";
    }
}

TEST(ParameterLayout, DefaultsAndRanges)
{
    FerrodynAudioProcessor processor;
    const std::pair<const char*, float> defaults[] = {
        { "Input", 0.0f },           { "Drive On", 1.0f },        { "TS", 1.0f },           { "SD", 0.0f },
        { "CL", 1.0f },              { "CR", 0.0f },              { "6L6", 1.0f },          { "EL34", 0.0f },
        { "Drive SD Gain", 0.0f },   { "Drive SD Tone", 50.0f },  { "Drive TS Level", 50.0f },
        { "Preamp SL Middle", 50.0f }, { "Preamp HL Modern", 0.0f },
        { "Poweramp EL34 Master", 30.0f }, { "Poweramp EL34 Depth", 50.0f }, { "Poweramp 6L6 Level", 50.0f },
        { "Oversampling", 1.0f },    { "Oversampling Offline", 0.0f }, { "Processing Mode", 0.0f },
    };
    for (const auto& [id, value] : defaults)
        EXPECT_EQ(plain(processor, id), value) << id;

    auto* input = processor.parameters.getParameter("Input");
    // The text form of the default 0 dB shows the formatting.
    EXPECT_EQ(input->getText(input->getValue(), 100), "0.00") << "two decimals, no unit";
    auto* oversampling = processor.parameters.getParameter("Oversampling");
    // The plain Oversampling range runs from 1 at normalised 0 to 16 at normalised 1.
    EXPECT_EQ(oversampling->convertFrom0to1(1.0f), 16.0f);
    EXPECT_EQ(oversampling->convertFrom0to1(0.0f), 1.0f);
    auto* mode = processor.parameters.getParameter("Processing Mode");
    // Processing Mode reads Auto at the top of its normalised range, while its default plain value
    // 0 sits at the bottom.
    EXPECT_EQ(mode->getText(1.0f, 100), "Auto");
}
