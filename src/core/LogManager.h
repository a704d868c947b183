#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The process-wide diagnostic log: one plain line per message in the user's library folder. */
class LogManager
{
public:
    static LogManager& getInstance();

    /** Opens the log file once per process; later calls do nothing. */
    void initialise (const juce::String& fileName);

    /** Appends one line; before initialise this does nothing. */
    void log (const juce::String& message);

    /** The open log file, or an empty File before initialise. */
    juce::File getLogFile() const;

    /** The folder that holds the log and the progress files. */
    static juce::File getLogFolder();

    ~LogManager();

private:
    LogManager() = default;

    std::unique_ptr<juce::FileLogger> logger;
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE (LogManager)
};
