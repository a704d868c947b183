#include "store/ProgressFileLock.h"

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/file.h>
 #include <unistd.h>
#endif

ProgressFileLock::ProgressFileLock (const juce::File& dataFolder, int timeoutMilliseconds)
{
    // The folder must exist to hold the lock file; the write that follows would create it anyway.
    if (! dataFolder.isDirectory() && ! dataFolder.createDirectory())
        return;

   #if JUCE_WINDOWS
    processLock = std::make_unique<juce::InterProcessLock> (
        "Bandwright-" + juce::String::toHexString (dataFolder.getFullPathName().toLowerCase().hashCode64()));
    locked = processLock->enter (timeoutMilliseconds);
   #else
    const auto path = dataFolder.getChildFile (lockFileName()).getFullPathName();
    fd = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);

    if (fd < 0)
        return;

    // flock belongs to this open file, so it also keeps apart two threads of one process.
    // Polling with a deadline keeps a hung holder from freezing the caller forever.
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (juce::jmax (0, timeoutMilliseconds));
    int pause = 1;

    for (;;)
    {
        if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
        {
            locked = true;
            return;
        }

        if (errno != EWOULDBLOCK && errno != EINTR)
            return;

        if (juce::Time::getMillisecondCounter() >= deadline)
            return;

        juce::Thread::sleep (pause);
        pause = juce::jmin (pause * 2, 20);
    }
   #endif
}

ProgressFileLock::~ProgressFileLock()
{
   #if JUCE_WINDOWS
    if (locked)
        processLock->exit();
   #else
    if (fd >= 0)
        ::close (fd); // releases the flock
   #endif
}
