/*
 * Checks and performs file writes, reporting every failure as a CommandError that names the
 * target.
 */
#include "SafeFileWriter.h"

#include "CommandError.h"

namespace
{
[[noreturn]] void fail(const juce::File& target, const juce::String& why)
{
    throw CommandError(("cannot write '" + target.getFullPathName() + "': " + why).toStdString());
}
}

void checkWritableTarget(const juce::File& target)
{
    if (!target.getParentDirectory().isDirectory())
        fail(target, "no such directory");
    if (target.isDirectory())
        fail(target, "it is a directory");
}

void writeFileSafely(const juce::File& target, const std::function<bool(const juce::File& temporary)>& write)
{
    checkWritableTarget(target);

    // The hidden temporary sits beside the target, so the final move stays within one directory.
    // If a later step throws, TemporaryFile's destructor deletes the leftover file.
    juce::TemporaryFile temporary(target, juce::TemporaryFile::useHiddenFile);
    if (!write(temporary.getFile()))
        fail(target, "writing failed (is the directory writable?)");
    if (!temporary.overwriteTargetFileWithTemporary())
        fail(target, "could not move the finished file into place");
}
