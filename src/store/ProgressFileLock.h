#pragma once

#include <juce_core/juce_core.h>

/** Holds an exclusive lock shared by every process and thread that writes the progress
    files of one data folder, for as long as the object lives.

    Several hosts (or one host running each plug-in in its own process) may append to the
    same files at the same time; each read-modify-write holds this lock so no record is lost.
    The lock is a lock file ("Bandwright.lock") in the data folder, which the operating
    system releases when its holder exits, so a crashed process never blocks the others.
    If the lock cannot be had (an unwritable folder, a holder that hangs for longer than
    the timeout), the caller goes on without it rather than freezing the user interface.
    Not juce::InterProcessLock: it takes process-wide fcntl locks, so two instances in one host
    would both hold it; flock locks belong to the open file.
*/
class ProgressFileLock
{
public:
    explicit ProgressFileLock (const juce::File& dataFolder, int timeoutMilliseconds = 10000);
    ~ProgressFileLock();

    bool isLocked() const noexcept { return locked; }

    static juce::String lockFileName() { return "Bandwright.lock"; }

private:
   #if JUCE_WINDOWS
    std::unique_ptr<juce::InterProcessLock> processLock;
   #else
    int fd = -1;
   #endif
    bool locked = false;

    JUCE_DECLARE_NON_COPYABLE (ProgressFileLock)
};
