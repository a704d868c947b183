#include "store/ProgressFileLock.h"

#include <chrono>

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

    // flock needs no write access: a lock file left by another account still locks.
    if (fd < 0 && errno == EACCES)
        fd = ::open (path.toRawUTF8(), O_RDONLY | O_CLOEXEC);

    if (fd < 0)
        return;

    // flock belongs to this open file, so it also keeps apart two threads of one process.
    // A monotonic 64-bit clock: the deadline survives a changed wall clock and any uptime.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds (juce::jmax (0, timeoutMilliseconds));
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

        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - Clock::now()).count();
        if (left <= 0)
            return;

        juce::Thread::sleep (static_cast<int> (juce::jmin<decltype (left)> (left, pause)));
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
