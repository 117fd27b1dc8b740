#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Writes through a temporary file beside the target and renames it into place
// only when writing succeeded, so a failed run never leaves a half-written file.
// `write` fills the temporary file and says whether it succeeded.
// Throws CommandError when the target cannot be written.
void writeFileSafely(const juce::File& target, const std::function<bool(const juce::File& temporary)>& write);

// Throws CommandError unless the target's directory exists and the target is
// not a directory, so a doomed render can be refused before it starts.
void checkWritableTarget(const juce::File& target);
