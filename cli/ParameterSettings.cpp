/*
 * Resolves text assignments to processor parameters for the command line, and lists every
 * parameter. An assignment is split at its first '=' and the ID looked up; an unknown ID fails
 * with the closest ID by case-insensitive edit distance. The value is turned into a plain value
 * according to the parameter's kind, range-checked and set inside a change gesture. In the
 * drive-model, preamp-channel and tube-type groups, switching one member on first switches the
 * other members off.
 */
#include "ParameterSettings.h"

#include "CommandError.h"

#include <algorithm>

namespace
{
[[noreturn]] void fail(const juce::String& message)
{
    throw CommandError(message.toStdString());
}

// This is a single-row edit distance on lower-cased text. For example, "gian" against "gain" is 2,
// since a swap counts as two substitutions.
int editDistance(const juce::String& a, const juce::String& b)
{
    const auto x = a.toLowerCase();
    const auto y = b.toLowerCase();
    std::vector<int> row(static_cast<std::size_t>(y.length() + 1));
    for (int j = 0; j <= y.length(); ++j)
        row[static_cast<std::size_t>(j)] = j;
    for (int i = 1; i <= x.length(); ++i)
    {
        // diagonal keeps the previous row's value at j-1 before that cell is overwritten.
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= y.length(); ++j)
        {
            const int above = row[static_cast<std::size_t>(j)];
            const int substitution = diagonal + (x[i - 1] == y[j - 1] ? 0 : 1);
            row[static_cast<std::size_t>(j)] = std::min({ above + 1, row[static_cast<std::size_t>(j - 1)] + 1, substitution });
            diagonal = above;
        }
    }
    return row.back();
}

bool parseNumber(const juce::String& text, double& number)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || !trimmed.containsOnly("+-0123456789.eE"))
        return false;
    number = trimmed.getDoubleValue();
    // Text such as "1e999" passes the character filter but becomes infinite, and is refused here.
    return std::isfinite(number);
}

juce::String rangeText(const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    if (dynamic_cast<const juce::AudioParameterBool*>(&parameter) != nullptr)
        return "on/off";
    if (const auto* choice = dynamic_cast<const juce::AudioParameterChoice*>(&parameter))
        return "one of: " + choice->choices.joinIntoString(", ") + " (or 0 ... " + juce::String(choice->choices.size() - 1) + ")";
    return juce::String(range.start) + " ... " + juce::String(range.end);
}

float plainValueFor(const juce::RangedAudioParameter& parameter, const juce::String& id, const juce::String& text)
{
    const auto word = text.trim().toLowerCase();
    if (dynamic_cast<const juce::AudioParameterBool*>(&parameter) != nullptr)
    {
        if (word == "1" || word == "on" || word == "true")
            return 1.0f;
        if (word == "0" || word == "off" || word == "false")
            return 0.0f;
        fail("'" + id + "' is a switch: use on/off or 1/0, got '" + text + "'");
    }
    // A choice name matches case-insensitively and returns its index. Otherwise the code falls
    // through, so a numeric index is accepted after the range check.
    if (const auto* choice = dynamic_cast<const juce::AudioParameterChoice*>(&parameter))
    {
        for (int i = 0; i < choice->choices.size(); ++i)
            if (choice->choices[i].equalsIgnoreCase(text.trim()))
                return static_cast<float>(i);
    }
    double number = 0.0;
    if (!parseNumber(text, number))
        fail("'" + text + "' is not a value for '" + id + "' (" + rangeText(parameter) + ")");
    const auto& range = parameter.getNormalisableRange();
    // The plain number is range-checked but not snapped to the parameter's steps.
    if (number < range.start || number > range.end)
        fail("value " + text.trim() + " is outside the range of '" + id + "': " + rangeText(parameter));
    return static_cast<float>(number);
}

const juce::StringArray* selectorGroupOf(const ParameterNames& names, const juce::String& id)
{
    for (const auto* group : { &names.driveModels, &names.preampChannels, &names.tubeTypes })
        if (group->contains(id))
            return group;
    return nullptr;
}

void setPlain(juce::RangedAudioParameter& parameter, float plain)
{
    parameter.beginChangeGesture();
    // The plain value is mapped to the 0..1 value, and the gesture around it lets the host see the
    // change.
    parameter.setValueNotifyingHost(parameter.convertTo0to1(plain));
    parameter.endChangeGesture();
}
}

juce::String assignedId(const juce::String& assignment)
{
    if (!assignment.containsChar('='))
        fail("--set needs ID=VALUE, got '" + assignment + "'");
    return assignment.upToFirstOccurrenceOf("=", false, false).trim();
}

void setParameter(FerrodynAudioProcessor& processor, const juce::String& id, const juce::String& value)
{
    auto* parameter = processor.parameters.getParameter(id);
    if (parameter == nullptr)
        fail("unknown parameter '" + id + "' (did you mean '" + closestParameterId(processor, id) + "'?)");

    const float plain = plainValueFor(*parameter, id, value);
    // Only a value above zero clears the other group members, and they are cleared before this one
    // is set. Switching a member off leaves the others as they are.
    if (const auto* group = selectorGroupOf(processor.names, id); group != nullptr && plain > 0.0f)
        for (const auto& member : *group)
            if (member != id)
                setPlain(*processor.parameters.getParameter(member), 0.0f);
    setPlain(*parameter, plain);
}

void applyAssignment(FerrodynAudioProcessor& processor, const juce::String& assignment)
{
    // The value is everything after the first '=', so any later '=' stays in the value.
    setParameter(processor, assignedId(assignment), assignment.fromFirstOccurrenceOf("=", false, false));
}

juce::String describeParameters(const FerrodynAudioProcessor& processor)
{
    juce::String lines;
    for (auto* base : processor.getParameters())
    {
        // Parameters without a range are skipped.
        const auto* parameter = dynamic_cast<const juce::RangedAudioParameter*>(base);
        if (parameter == nullptr)
            continue;
        // The default is printed both as text (up to 100 characters) and as its plain number.
        const float defaultPlain = parameter->convertFrom0to1(parameter->getDefaultValue());
        lines << parameter->paramID << "  range " << rangeText(*parameter) << "  default "
              << parameter->getText(parameter->getDefaultValue(), 100) << " (" << juce::String(defaultPlain) << ")\n";
    }
    return lines;
}

juce::String closestParameterId(const FerrodynAudioProcessor& processor, const juce::String& unknown)
{
    juce::String best;
    // On a tie the first parameter in order is kept. If no parameter has an ID, the result is
    // empty.
    int bestDistance = std::numeric_limits<int>::max();
    for (auto* base : processor.getParameters())
        if (const auto* parameter = dynamic_cast<const juce::AudioProcessorParameterWithID*>(base))
        {
            const int distance = editDistance(unknown, parameter->paramID);
            if (distance < bestDistance)
            {
                bestDistance = distance;
                best = parameter->paramID;
            }
        }
    return best;
}
