#pragma once

#include "audio/AudioFileImport.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

/** Imports one file at a time on a background thread and hands the result to the message
    thread. A new load replaces one still running (its result is dropped); the message thread
    only starts the job and receives the finished loop. */
class AudioFileLoader
{
public:
    AudioFileLoader();
    /** Stops a running import and waits for its thread. */
    ~AudioFileLoader();

    struct Loaded
    {
        juce::File file;
        AudioFileImport::Result result;
        /** A copy of result.audio made on the worker, for a player that keeps two. */
        juce::AudioBuffer<float> copy;
    };

    /** Called on the message thread when an import ends, successful or not (never for one
        that was replaced or cancelled). */
    std::function<void (Loaded&)> onLoaded;

    /** Starts importing the file as a loop at the given rate (message thread). */
    void load (const juce::File& file, double sampleRate);
    /** Drops a running import. */
    void cancel();

    /** True from load until the result is delivered (message thread). */
    bool isLoading() const noexcept { return loading; }
    /** The running import's share done, 0 to 1 (any thread). */
    float getProgress() const noexcept { return progress.load (std::memory_order_relaxed); }
    /** The file being imported (message thread). */
    const juce::File& getFile() const noexcept { return currentFile; }

private:
    class Job;
    void deliver (std::uint64_t jobNumber, std::shared_ptr<Loaded>);

    juce::ThreadPool pool { juce::ThreadPoolOptions {}.withThreadName ("Audio file import").withNumberOfThreads (1) };
    std::atomic<float> progress { 0.0f };
    std::uint64_t jobsStarted = 0;
    bool loading = false;
    juce::File currentFile;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AudioFileLoader)
    JUCE_DECLARE_NON_COPYABLE (AudioFileLoader)
};
