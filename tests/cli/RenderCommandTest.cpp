// quaro-render end to end: the real binary, real files, exit codes and messages.
#include "AudioFiles.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdio>

namespace
{
// Result of one run: the exit code, everything written to stdout, and stderr read back from a
// file. exitCode stays -1 when the shell could not be started or did not exit normally.
struct Outcome
{
    int exitCode;
    juce::String output;
    juce::String errors;
};

// Each test gets its own empty temporary directory, which is removed with everything in it
// afterwards.
class QuaroRender : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile only picks an unused name; createDirectory makes it, and the ASSERT stops
        // the test if that fails.
        directory = juce::File::createTempFile("quaro-render-test");
        ASSERT_TRUE(directory.createDirectory());
    }
    void TearDown() override { directory.deleteRecursively(); }

    juce::File file(const juce::String& name) const { return directory.getChildFile(name); }

    Outcome render(const juce::String& arguments) const
    {
        // stderr goes to a file beside the directory rather than in it, so the bad-input test's
        // count of three files is not disturbed. The file is deleted after reading.
        const auto errorFile = directory.getSiblingFile(directory.getFileName() + ".stderr");
        // The shell first changes into the directory so relative names in the arguments resolve
        // there. Arguments are pasted in unquoted, so callers quote IDs that contain spaces
        // themselves.
        const juce::String command = juce::String("cd '") + directory.getFullPathName() + "' && '" + QUARO_RENDER_PATH + "' "
                                     + arguments + " 2>'" + errorFile.getFullPathName() + "'";
        Outcome result { -1, {}, {} };
        if (FILE* pipe = popen(command.toRawUTF8(), "r"))
        {
            char buffer[4096];
            // fgets returns at most 4095 characters at a time; longer lines arrive in pieces but
            // are appended in order.
            while (fgets(buffer, sizeof(buffer), pipe) != nullptr)
                result.output << buffer;
            const int status = pclose(pipe);
            // A run ended by a signal maps to -1, so a crash never passes as exit code 0 or 2.
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        result.errors = errorFile.loadFileAsString();
        errorFile.deleteFile();
        return result;
    }

    // sample(c, i) gives the value for channel c at index i.
    void writeClip(const juce::String& name, int channels, int length, double rate,
                   const std::function<float(int, int)>& sample) const
    {
        AudioClip clip;
        clip.sampleRate = rate;
        clip.samples.setSize(channels, length);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < length; ++i)
                clip.samples.setSample(c, i, sample(c, i));
        writeAudioFile(file(name), clip, true);
    }

    void writeGuitarLikeInput(const juce::String& name, int channels = 2, int length = 4800) const
    {
        // 0.25 times a 110 Hz sine plus a half-amplitude sine at 220 Hz (221 Hz on channel 1),
        // under an exp(-3t) decay. The channels differ and the peak stays below 0.375; the default
        // 4800 samples last 0.1 s.
        writeClip(name, channels, length, 48000.0, [](int c, int i) {
            const double t = i / 48000.0;
            return static_cast<float>(0.25 * std::exp(-3.0 * t) * (std::sin(2 * M_PI * 110.0 * t) + 0.5 * std::sin(2 * M_PI * (220.0 + c) * t)));
        });
    }

    AudioClip read(const juce::String& name) const { return readAudioFile(file(name)); }

    juce::File directory;
};

bool identical(const AudioClip& a, const AudioClip& b)
{
    // Exact sample equality, checked only after channel count and length match.
    if (a.samples.getNumChannels() != b.samples.getNumChannels() || a.samples.getNumSamples() != b.samples.getNumSamples())
        return false;
    for (int c = 0; c < a.samples.getNumChannels(); ++c)
        for (int i = 0; i < a.samples.getNumSamples(); ++i)
            if (a.samples.getSample(c, i) != b.samples.getSample(c, i))
                return false;
    return true;
}

int bitsPerSample(const juce::File& f)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(f));
    // Returns 0 when no registered format can read the file.
    return reader == nullptr ? 0 : static_cast<int>(reader->bitsPerSample);
}
}

// Default output keeps rate, channels and length and is 24-bit; --float gives 32-bit, and FLAC
// output keeps the length too.
TEST_F(QuaroRender, RendersKeepingRateChannelsAndLengthAndSummarises)
{
    writeGuitarLikeInput("in.wav");
    const auto result = render("in.wav out.wav");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto out = read("out.wav");
    EXPECT_EQ(out.sampleRate, 48000.0);
    EXPECT_EQ(out.samples.getNumChannels(), 2);
    EXPECT_EQ(out.samples.getNumSamples(), 4800);
    EXPECT_GT(out.samples.getMagnitude(0, 4800), 1e-3f);
    EXPECT_EQ(bitsPerSample(file("out.wav")), 24);
    EXPECT_TRUE(result.output.contains("peak")) << result.output;
    EXPECT_TRUE(result.output.contains("RMS"));
    EXPECT_TRUE(result.output.contains("real time"));

    ASSERT_EQ(render("in.wav out32.wav --float").exitCode, 0);
    EXPECT_EQ(bitsPerSample(file("out32.wav")), 32);
    ASSERT_EQ(render("in.wav out.flac").exitCode, 0);
    EXPECT_EQ(read("out.flac").samples.getNumSamples(), 4800);
}

TEST_F(QuaroRender, PresetSavedAndLoadedRendersBitIdentically)
{
    writeGuitarLikeInput("in.wav");
    const juce::String settings = "--set \"SL=1\" --set \"Preamp SL Gain=80\" --set \"Drive TS Gain=70\" --set EL34=on";
    // The same settings rendered directly and through the saved preset must give bit-identical
    // float output.
    ASSERT_EQ(render("in.wav direct.wav --float " + settings + " --save-preset p.quaro").exitCode, 0);
    ASSERT_TRUE(file("p.quaro").existsAsFile());
    ASSERT_EQ(render("in.wav preset.wav --float --preset p.quaro").exitCode, 0);
    EXPECT_TRUE(identical(read("direct.wav"), read("preset.wav")));

    // The XML inside a saved state is accepted as well.
    juce::MemoryBlock blob;
    // The preset is read as a binary state, its XML extracted and written as a plain XML file,
    // which must load to the same output.
    file("p.quaro").loadFileAsData(blob);
    auto xml = juce::AudioProcessor::getXmlFromBinary(blob.getData(), static_cast<int>(blob.getSize()));
    ASSERT_NE(xml, nullptr);
    xml->writeTo(file("p.xml"));
    ASSERT_EQ(render("in.wav xml.wav --float --preset p.xml").exitCode, 0);
    EXPECT_TRUE(identical(read("direct.wav"), read("xml.wav")));
}

TEST_F(QuaroRender, OversampledOutputIsAlignedWithTheInput)
{
    // A band-limited burst: with every stage off only the resamplers act.
    auto burst = [](int, int i) {
        // A 1 kHz tone under a half-cosine window centred on sample 1500, nonzero for 480 samples
        // each side, with a peak just under 0.5.
        const double t = (i - 1500) / 48000.0;
        return std::abs(t) < 0.01 ? static_cast<float>(0.5 * std::cos(M_PI * t / 0.02) * std::sin(2 * M_PI * 1000.0 * t)) : 0.0f;
    };
    writeClip("burst.wav", 1, 3000, 48000.0, burst);
    // With drive, preamp and power amp off, only the 4x resamplers shape the signal, and the
    // reported 8-sample latency must be removed from the output.
    const auto result = render("burst.wav out.wav --float --oversampling 4 --set \"Drive On=0\" --set \"Preamp On=0\" --set \"Poweramp On=0\"");
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_TRUE(result.output.contains("latency 8 samples compensated")) << result.output;
    const auto out = read("out.wav");
    ASSERT_EQ(out.samples.getNumSamples(), 3000);

    int bestLag = 0;
    double best = -1.0;
    // Cross-correlation over lags -20 to 20. Reading i + lag for i from 100 to 2899 stays within
    // samples 80 to 2919, inside the 3000.
    for (int lag = -20; lag <= 20; ++lag)
    {
        double correlation = 0.0;
        for (int i = 100; i < 2900; ++i)
            correlation += burst(0, i) * out.samples.getSample(0, i + lag);
        if (correlation > best)
        {
            best = correlation;
            bestLag = lag;
        }
    }
    // The best lag must be within one sample of zero, and the peak must be within 0.02 of 0.5.
    EXPECT_LE(std::abs(bestLag), 1) << "output lags the input by " << bestLag << " samples";
    EXPECT_NEAR(out.samples.getMagnitude(0, 3000), 0.5f, 0.02f);
}

TEST_F(QuaroRender, ModesBlocksAndOfflineRendering)
{
    writeGuitarLikeInput("in.wav");
    ASSERT_EQ(render("in.wav right.wav --float --mode mono-right").exitCode, 0);
    const auto right = read("right.wav");
    for (int i = 0; i < right.samples.getNumSamples(); ++i)
        ASSERT_EQ(right.samples.getSample(0, i), right.samples.getSample(1, i));

    ASSERT_EQ(render("in.wav a.wav --float").exitCode, 0);
    // A 37-sample block splits the 4800 samples unevenly, yet without oversampling the output must
    // not change.
    ASSERT_EQ(render("in.wav b.wav --float --block 37").exitCode, 0);
    EXPECT_TRUE(identical(read("a.wav"), read("b.wav"))) << "at the host rate the block size changes nothing";

    writeGuitarLikeInput("short.wav", 1, 960);
    // --offline 32 on a 960-sample mono clip must keep the length and name the factor in the
    // summary.
    const auto offline = render("short.wav offline.wav --offline 32");
    ASSERT_EQ(offline.exitCode, 0) << offline.output;
    EXPECT_TRUE(offline.output.contains("32x offline")) << offline.output;
    EXPECT_EQ(read("offline.wav").samples.getNumSamples(), 960);
}

TEST_F(QuaroRender, ListsEveryParameter)
{
    const auto result = render("--list-params");
    ASSERT_EQ(result.exitCode, 0);
    juce::StringArray lines;
    lines.addLines(result.output.trim());
    EXPECT_EQ(lines.size(), 66);
    EXPECT_TRUE(lines[0].startsWith("Input")) << lines[0];
    // Each listed line gives the ID, its range and its default.
    EXPECT_TRUE(result.output.contains("Preamp HL Gain  range 0 ... 100  default 50"));
}

TEST_F(QuaroRender, BadInputGivesOneLineExitTwoAndNoOutputFile)
{
    writeGuitarLikeInput("in.wav");
    file("text.wav").replaceWithText("this is not audio");
    writeClip("three.wav", 3, 100, 48000.0, [](int, int) { return 0.0f; });

    // Each pair holds the arguments and a fragment that stderr must contain.
    const std::pair<juce::String, juce::String> cases[] = {
        { "missing.wav out.wav", "no such file" },
        { "text.wav out.wav", "unsupported audio format" },
        { "three.wav out.wav", "3 channels" },
        { "in.wav out.mp3", "unsupported output format" },
        { "in.wav out.wav --set \"Preamp HL Gian=80\"", "did you mean 'Preamp HL Gain'" },
        { "in.wav out.wav --set \"Preamp HL Gain=180\"", "0 ... 100" },
        { "in.wav out.wav --set \"Input\"", "ID=VALUE" },
        { "in.wav out.wav --set \"TS=maybe\"", "on/off" },
        { "in.wav no/such/dir/out.wav", "no such directory" },
        { "in.wav out.flac --float", "conflicts" },
        { "in.wav out.wav --oversampling 4 --set Oversampling=2", "both" },
        { "in.wav out.wav --offline 48", "32, 64 or 128" },
        { "in.wav out.wav --mode sideways", "--mode" },
        { "in.wav out.wav --preset missing.quaro", "cannot read" },
        { "in.wav out.wav --preset text.wav", "neither" },
        { "in.wav out.wav --frobnicate", "unknown option" },
        { "in.wav", "expected an input and an output" },
    };
    for (const auto& [arguments, message] : cases)
    {
        const auto result = render(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments;
        EXPECT_TRUE(result.errors.contains(message)) << arguments << " -> " << result.errors;
        EXPECT_TRUE(result.errors.endsWithChar('\n'));
        // The message is exactly one line: once trimmed, it holds no newline.
        EXPECT_EQ(result.errors.trim().indexOfChar('\n'), -1) << "one line: " << result.errors;
        for (const auto& name : { "out.wav", "out.mp3", "out.flac" })
            EXPECT_FALSE(file(name).exists()) << arguments;
        // Only in.wav, text.wav and three.wav may remain, so no partial output or temporary file
        // is left behind.
        EXPECT_EQ(directory.getNumberOfChildFiles(juce::File::findFiles, "*"), 3) << "no temporary file left: " << arguments;
    }
}

TEST_F(QuaroRender, DemoRiffIsAudibleAndDoesNotClip)
{
    // --demo needs no input file, only the output name.
    const auto result = render("--demo demo.wav");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto demo = read("demo.wav");
    const double seconds = demo.samples.getNumSamples() / demo.sampleRate;
    // The demo must last between 7 and 10.5 s, peak between 0.05 and 0.999 over all channels, and
    // have an RMS above 0.01 on channel 0.
    EXPECT_GT(seconds, 7.0);
    EXPECT_LT(seconds, 10.5);
    const float peak = demo.samples.getMagnitude(0, demo.samples.getNumSamples());
    EXPECT_GT(peak, 0.05f);
    EXPECT_LT(peak, 0.999f);
    EXPECT_GT(demo.samples.getRMSLevel(0, 0, demo.samples.getNumSamples()), 0.01f);
}
