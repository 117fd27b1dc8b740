#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

// The whole of quaro-render: returns the process exit code (0 done, 2 bad
// input). Every problem is reported as one line on `errors`.
int runRenderCommand(const juce::StringArray& arguments, std::ostream& output, std::ostream& errors);
