#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/** Turns SIGTERM and SIGINT (a desktop logout, Ctrl-C) into a call on the message thread, so
    the standalone app quits through its normal path: editor torn down, preferences saved, the
    log closed. The signal handler itself only writes one byte to a pipe that the message
    loop watches. A second signal takes the default action and ends the process at once, so a
    hung app can still be stopped.

    One object at a time; destroying it restores the previous signal actions.
*/
class QuitSignalHandler
{
public:
    explicit QuitSignalHandler (std::function<void()> onQuitRequested);
    ~QuitSignalHandler();

    /** Asks the running JUCE application to quit, as the desktop does when the user logs out. */
    static void requestApplicationQuit();

private:
    void handlePipe (int fd);

    std::function<void()> onQuitRequested;
    int pipeFds[2] { -1, -1 };
    bool installed = false;

    JUCE_DECLARE_NON_COPYABLE (QuitSignalHandler)
};
