#pragma once

#include <juce_core/juce_core.h>

/** Holds an exclusive lock shared by every process and thread that writes the progress
    files of one data folder, for as long as the object lives.

    Several hosts (or one host running each plug-in in its own process) may append to the
    same files at the same time; each read-modify-write holds this lock so no record is lost.
    The lock is a lock file ("Bandwright.lock") in the data folder, which the operating
    system releases when its holder exits, so a crashed process never blocks the others.
    A lock file the user cannot write (made by another account) is opened for reading only,
    which locks just as well.

    The wait is bounded: isLocked() says whether the lock was had in time, and no caller may
    write without it. The store waits only a moment on the message thread and keeps what it
    could not write for later (see XmlPersistenceInterface).
    Not juce::InterProcessLock: it takes process-wide fcntl locks, so two instances in one host
    would both hold it; flock locks belong to the open file.
*/
class ProgressFileLock
{
public:
    ProgressFileLock (const juce::File& dataFolder, int timeoutMilliseconds);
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
