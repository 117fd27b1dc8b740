#include "SafeFileWriter.h"

#include "CommandError.h"

void writeFileSafely(const juce::File& target, const std::function<bool(const juce::File& temporary)>& write)
{
    const auto fail = [&](const juce::String& why) {
        throw CommandError(("cannot write '" + target.getFullPathName() + "': " + why).toStdString());
    };
    if (!target.getParentDirectory().isDirectory())
        fail("no such directory");
    if (target.isDirectory())
        fail("it is a directory");

    juce::TemporaryFile temporary(target, juce::TemporaryFile::useHiddenFile);
    if (!write(temporary.getFile()))
        fail("writing failed (is the directory writable?)");
    if (!temporary.overwriteTargetFileWithTemporary())
        fail("could not move the finished file into place");
}
