#pragma once

#include "preamp/PreampState.h"

#include <cstdint>

// Channel families: "CL"/"CR" and "SL"/"HL". switches[0] selects the second
// circuit of the family (CR, SL), switches[1] is Bright (CL/CR) or Contour
// (SL/HL); voicing 3 is Modern (SL/HL). extra[0] is the presence position.

double solveSampleClCr(double x, PreampState* state, int iterationCap, double tolerance);
double solveSampleSlHl(double x, PreampState* state, int iterationCap, double tolerance);

void updateCircuitClCr(int voicing, double gain, double bass, double middle, double treble, const double* extra,
                       const std::uint8_t* switches, double sampleRate, PreampState* state, bool reset);
void updateCircuitSlHl(int voicing, double gain, double bass, double middle, double treble, const double* extra,
                       const std::uint8_t* switches, double sampleRate, PreampState* state, bool reset);
