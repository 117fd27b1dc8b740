#include "GuitarRiff.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace
{
struct Note
{
    double start;    // seconds
    double length;   // seconds until the string is damped
    double frequency;
    float velocity;  // 0..1
    bool palmMuted;
};

// Karplus-Strong string: a noise burst circulating in a delay line of one
// period, averaged each pass (which loses highs as a real string does) and
// scaled for the wanted ring time. Palm muting shortens the ring and darkens
// the averaging.
void pluck(std::vector<float>& out, double sampleRate, const Note& note, std::mt19937& random)
{
    const double period = sampleRate / note.frequency;
    const double ringSeconds = note.palmMuted ? 0.18 : 2.5;
    const double loopGain = std::pow(0.001, 1.0 / (ringSeconds * note.frequency));
    const double damping = note.palmMuted ? 0.75 : 0.5; // weight of the newer sample in the averaging
    const auto start = static_cast<std::size_t>(note.start * sampleRate);
    const auto held = static_cast<std::size_t>(note.length * sampleRate);
    const auto release = static_cast<std::size_t>(0.03 * sampleRate);
    const std::size_t total = std::min(held + release, out.size() > start ? out.size() - start : 0);

    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<double> history(total + 2, 0.0);
    double brightness = 0.0;
    const auto burst = static_cast<std::size_t>(period);
    for (std::size_t n = 0; n < total; ++n)
    {
        double excitation = 0.0;
        if (n < burst)
        {
            // A pick is brighter than a thumb: one-pole low-pass over white noise.
            brightness += (note.palmMuted ? 0.35 : 0.6) * (noise(random) - brightness);
            excitation = brightness * note.velocity;
        }
        double fed = 0.0;
        const double delayed = static_cast<double>(n) - period;
        if (delayed >= 1.0)
        {
            const auto i = static_cast<std::size_t>(delayed);
            const double frac = delayed - static_cast<double>(i);
            const double current = history[i] + frac * (history[i + 1] - history[i]);
            const double older = history[i - 1] + frac * (history[i] - history[i - 1]);
            fed = loopGain * (damping * current + (1.0 - damping) * older);
        }
        double y = excitation + fed;
        if (n >= held) // the fretting hand lifts: a quick damped release
            y *= std::pow(0.001, static_cast<double>(n - held) / static_cast<double>(release));
        history[n] = y;
        out[start + n] += static_cast<float>(y);
    }
}

double noteFrequency(int midiNote)
{
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

// A power chord: root, fifth and octave, strummed downwards.
void powerChord(std::vector<Note>& notes, double start, double length, int root, float velocity, bool muted)
{
    const int intervals[] = { 0, 7, 12 };
    for (int s = 0; s < 3; ++s)
        notes.push_back({ start + 0.007 * s, length, noteFrequency(root + intervals[s]), velocity * (1.0f - 0.1f * s), muted });
}

std::vector<Note> riff()
{
    constexpr double beat = 60.0 / 160.0;
    constexpr double eighth = beat / 2.0;
    constexpr int lowE = 40, g = 43, a = 45, d = 50, c = 48;
    std::vector<Note> notes;
    double t = 0.05;

    for (int bar = 0; bar < 2; ++bar)
    {
        for (int i = 0; i < 4; ++i, t += eighth) // chugs on the open low string
            powerChord(notes, t, eighth * 0.8, lowE, i == 0 ? 1.0f : 0.8f, true);
        powerChord(notes, t, beat * 0.95, g, 1.0f, false);
        t += beat;
        powerChord(notes, t, beat * 0.95, a, 1.0f, false);
        t += beat;
    }
    for (int i = 0; i < 2; ++i, t += eighth)
        powerChord(notes, t, eighth * 0.8, lowE, 0.85f, true);
    powerChord(notes, t, beat * 1.9, c, 1.0f, false);
    t += 2 * beat;
    powerChord(notes, t, beat * 1.9, d, 1.0f, false);
    t += 2 * beat;

    // A single-note run up the minor pentatonic, then a held chord.
    const int run[] = { 52, 55, 57, 59, 62, 64, 62, 59 };
    for (int note : run)
    {
        notes.push_back({ t, eighth * 0.9, noteFrequency(note), 0.9f, false });
        t += eighth;
    }
    powerChord(notes, t, beat * 3.5, lowE, 1.0f, false);
    return notes;
}
}

std::vector<float> synthesiseGuitarRiff(double sampleRate)
{
    const auto notes = riff();
    double end = 0.0;
    for (const auto& note : notes)
        end = std::max(end, note.start + note.length);
    std::vector<float> mono(static_cast<std::size_t>((end + 0.6) * sampleRate), 0.0f);

    std::mt19937 random(20261212u);
    for (const auto& note : notes)
        pluck(mono, sampleRate, note, random);

    float peak = 0.0f;
    for (float s : mono)
        peak = std::max(peak, std::abs(s));
    const float pickLevel = std::pow(10.0f, -12.0f / 20.0f);
    const float scale = peak > 0.0f ? pickLevel / peak : 0.0f;
    for (float& s : mono)
        s *= scale;
    return mono;
}
