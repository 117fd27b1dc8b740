/*
 * Turns command-line arguments into RenderOptions in one pass, throwing CommandError at the first
 * bad argument. Options that take a value consume the next argument. Single-use options fail when
 * repeated, while --set may repeat. Positional arguments are then checked against the chosen mode:
 * help and list take none, demo takes one output, and a render takes input then output.
 */
#include "CommandLine.h"

#include "CommandError.h"

namespace
{
[[noreturn]] void fail(const juce::String& message)
{
    throw CommandError(message.toStdString());
}

int parseInteger(const juce::String& option, const juce::String& text, int lowest, int highest)
{
    const auto trimmed = text.trim();
    // Only digits pass, so signed text such as "-3" or "+5" fails here, not at the range check.
    if (trimmed.isEmpty() || !trimmed.containsOnly("0123456789"))
        fail(option + " needs a whole number, got '" + text + "'");
    // Reading as a large integer lets out-of-int values such as 70000 for --block get a range
    // message.
    const auto value = trimmed.getLargeIntValue();
    if (value < lowest || value > highest)
        fail(option + " must be between " + juce::String(lowest) + " and " + juce::String(highest) + ", got " + trimmed);
    return static_cast<int>(value);
}

template <typename T>
void setOnce(std::optional<T>& slot, const juce::String& option, T value)
{
    if (slot.has_value())
        fail(option + " is given twice");
    slot = value;
}

// An empty string counts as unset, so an empty value is refused to keep the repeat check
// meaningful.
void setOnce(juce::String& slot, const juce::String& option, const juce::String& value)
{
    if (slot.isNotEmpty())
        fail(option + " is given twice");
    if (value.isEmpty())
        fail(option + " needs a file name");
    slot = value;
}
}

juce::String usageText()
{
    return "usage: quaro-render IN OUT [options]\n"
           "       quaro-render --demo OUT.wav [options]\n"
           "       quaro-render --list-params\n"
           "Renders an audio file (WAV, AIFF, FLAC, Ogg Vorbis) through Quaro into a WAV or FLAC file.\n"
           "options:\n"
           "  --set \"ID=VALUE\"        set a parameter (repeatable), e.g. --set \"Preamp HL Gain=80\"\n"
           "  --preset FILE           load a saved state (blob or its XML) before the --set values\n"
           "  --save-preset FILE      save the resulting state\n"
           "  --oversampling N        real-time oversampling factor, 1 ... 16\n"
           "  --offline 32|64|128     render offline at that factor\n"
           "  --mode mono-left|mono-right|auto\n"
           "  --block N               host block size (default 512)\n"
           "  --float                 write 32-bit float WAV (default: 24-bit integer)\n"
           "  --list-params           list every parameter with its range and default\n";
}

RenderOptions parseCommandLine(const juce::StringArray& arguments)
{
    RenderOptions options;
    juce::StringArray positional;
    bool blockGiven = false;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        // Calling value advances i, so the loop skips the consumed argument. If an option comes
        // last, it fails.
        auto value = [&]() -> juce::String {
            if (i + 1 >= arguments.size())
                fail(argument + " needs a value");
            return arguments[++i];
        };

        if (argument == "--help" || argument == "-h")
            options.help = true;
        else if (argument == "--demo")
            options.demo = true;
        else if (argument == "--list-params")
            options.listParameters = true;
        else if (argument == "--float")
            options.floatOutput = true;
        else if (argument == "--set")
            options.assignments.push_back(value());
        else if (argument == "--preset")
            setOnce(options.presetPath, argument, value());
        else if (argument == "--save-preset")
            setOnce(options.savePresetPath, argument, value());
        else if (argument == "--oversampling")
            setOnce(options.oversampling, argument, parseInteger(argument, value(), 1, 16));
        else if (argument == "--offline")
        {
            // The range check comes first, then the exact set, so 48 passes the range but is
            // refused.
            const int factor = parseInteger(argument, value(), 32, 128);
            if (factor != 32 && factor != 64 && factor != 128)
                fail("--offline takes 32, 64 or 128, got " + juce::String(factor));
            setOnce(options.offlineFactor, argument, factor);
        }
        else if (argument == "--mode")
        {
            const juce::StringArray modes { "mono-left", "mono-right", "auto" };
            const auto text = value();
            // The stored index is 0 for mono-left, 1 for mono-right and 2 for auto, compared
            // case-insensitively.
            const int index = modes.indexOf(text, true);
            if (index < 0)
                fail("--mode takes mono-left, mono-right or auto, got '" + text + "'");
            setOnce(options.processingMode, argument, index);
        }
        else if (argument == "--block")
        {
            // blockSize has a default rather than being optional, so a separate flag catches
            // repeats.
            if (blockGiven)
                fail("--block is given twice");
            blockGiven = true;
            options.blockSize = parseInteger(argument, value(), 1, 65536);
        }
        else if (argument.startsWith("-") && argument.length() > 1)
            fail("unknown option '" + argument + "' (see --help)");
        else
            positional.add(argument);
    }

    // Help and listing return before the file-count checks.
    if (options.help || options.listParameters)
    {
        if (!positional.isEmpty())
            fail("--list-params and --help take no files");
        return options;
    }

    if (options.demo)
    {
        if (positional.size() != 1)
            fail("--demo takes exactly one output file (quaro-render --demo OUT.wav)");
        options.outputPath = positional[0];
    }
    else
    {
        if (positional.size() != 2)
            fail("expected an input and an output file (see --help)");
        options.inputPath = positional[0];
        options.outputPath = positional[1];
    }

    // The suffix is compared ignoring case, so ".FLAC" is caught too.
    if (options.floatOutput && options.outputPath.endsWithIgnoreCase(".flac"))
        fail("--float conflicts with a FLAC output (FLAC stores integers only)");
    return options;
}
