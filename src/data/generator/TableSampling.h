#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// A float array destined for a generated data file.
struct GeneratedArray
{
    std::string comment;      // what the array holds, one line
    std::string arrayName;    // identifier in the data file
    bool exported = false;    // external linkage (declared in DeviceTables.h)
    std::string tableName;    // when set, also defines `const SegmentTable tableName`
    std::vector<float> values;
    std::size_t headerSize = 0;   // leading values that are not (intercept, slope) pairs
};

// One generated source file: a device family's tables.
struct GeneratedFile
{
    std::string fileName;
    std::string generatorSource;   // the generator file holding the equations
    std::vector<GeneratedArray> arrays;
};

using Characteristic = std::function<double(double)>;

// (intercept, slope) pairs of the lines through consecutive knots
// x_i = xmin + i / scale, i = 0 .. segments; the knots are exactly where the
// look-up switches segments, so neighbouring lines meet there.
std::vector<float> sampleSegmentPairs(const Characteristic& f, double xmin, float scale, int segments);

// The header scale M / (xmax - xmin) in single precision.
float domainScale(double xmin, double xmax, int segments);

// A complete SegmentTable block [xmin, M, scale, pairs...].
constexpr std::size_t segmentBlockHeaderSize = 3;
std::vector<float> sampleSegmentBlock(const Characteristic& f, double xmin, float scale, int segments);

// Every device family provides its file. Each family's constants are fitted
// against the sampled table (the chords between knots), which is what the
// models evaluate, rather than against the bare equation.
GeneratedFile driveDeviceTables();
GeneratedFile powerTubeTables();
GeneratedFile triodeTables();
