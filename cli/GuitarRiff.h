#pragma once

#include <vector>

// About eight seconds of a guitar DI signal made by plucked-string synthesis:
// palm-muted chugs, power chords and a single-note run, peaking at -12 dBFS
// as a real pickup into an interface would. Mono and deterministic. Free of
// the framework so that the benchmarks can play it too.
std::vector<float> synthesiseGuitarRiff(double sampleRate);
