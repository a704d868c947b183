#include "core/QuitSignalHandler.h"

#if JUCE_LINUX || JUCE_BSD
 #include <atomic>
 #include <cerrno>
 #include <csignal>
 #include <fcntl.h>
 #include <unistd.h>

namespace
{
// The handler may run on any thread, so it reads the pipe's write end from a lock-free atomic.
std::atomic<int> signalWriteFd { -1 };
static_assert (std::atomic<int>::is_always_lock_free);

struct sigaction previousTerm {};
struct sigaction previousInt {};

extern "C" void onQuitSignal (int)
{
    const auto savedErrno = errno;
    const auto fd = signalWriteFd.load();
    if (fd >= 0)
    {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write (fd, &byte, 1);
    }
    errno = savedErrno;
}
} // namespace

QuitSignalHandler::QuitSignalHandler (std::function<void()> callback)
    : onQuitRequested (std::move (callback))
{
    jassert (signalWriteFd.load() < 0); // one object at a time

    if (::pipe2 (pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        pipeFds[0] = pipeFds[1] = -1;
        return;
    }

    juce::LinuxEventLoop::registerFdCallback (pipeFds[0], [this] (int fd) { handlePipe (fd); });
    signalWriteFd = pipeFds[1];

    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset (&action.sa_mask);
    // The handler resets itself: a second signal takes the default action and ends the process.
    action.sa_flags = static_cast<int> (SA_RESTART | SA_RESETHAND);
    sigaction (SIGTERM, &action, &previousTerm);
    sigaction (SIGINT, &action, &previousInt);
    installed = true;
}

QuitSignalHandler::~QuitSignalHandler()
{
    if (installed)
    {
        sigaction (SIGTERM, &previousTerm, nullptr);
        sigaction (SIGINT, &previousInt, nullptr);
        signalWriteFd = -1;
        juce::LinuxEventLoop::unregisterFdCallback (pipeFds[0]);
    }

    if (pipeFds[0] >= 0)
        ::close (pipeFds[0]);

    // A signal on another thread may have read the write end's number just before it was
    // cleared: closing it would let the number be reused and that byte land in an unrelated
    // file. The number stays open to the end of the process, pointing at /dev/null (dup3 replaces it in one step).
    if (pipeFds[1] >= 0)
    {
        const auto devNull = ::open ("/dev/null", O_WRONLY | O_CLOEXEC);
        if (devNull >= 0)
        {
            ::dup3 (devNull, pipeFds[1], O_CLOEXEC);
            ::close (devNull);
        }
    }
}

void QuitSignalHandler::handlePipe (int fd)
{
    char buffer[64];
    bool signalled = false;
    while (::read (fd, buffer, sizeof (buffer)) > 0)
        signalled = true;

    if (signalled && onQuitRequested != nullptr)
        onQuitRequested();
}

#else

QuitSignalHandler::QuitSignalHandler (std::function<void()> callback) : onQuitRequested (std::move (callback)) {}
QuitSignalHandler::~QuitSignalHandler() = default;
void QuitSignalHandler::handlePipe (int) {}

#endif

void QuitSignalHandler::requestApplicationQuit()
{
    // The application's own handler: the standalone wrapper saves its state, closes any modal
    // window and quits the message loop, after which the window and the editor are destroyed.
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}
