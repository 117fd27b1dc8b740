#pragma once

#include "TableSampling.h"

#include <string>

// The text of a generated data file: every float with 9 significant digits,
// enough to read back the identical float.
std::string renderGeneratedFile(const GeneratedFile& file);
