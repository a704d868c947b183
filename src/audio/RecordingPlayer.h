#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>
#include <vector>

/** Plays one recording as an endless loop from memory.

    The file is decoded once into memory on the calling (message) thread, converted once to the
    rate the host prepared, and handed to the audio thread through an atomic pointer; the audio
    thread never reads a file, takes a lock or frees memory. A replaced loop is freed on the
    message thread once the audio thread has let go of it (hazard pointers). The decoded
    original is kept, so a host that prepares again at another rate gets a fresh conversion,
    which the audio thread takes over at the same place in the loop.

    A newly loaded recording waits until the audio thread starts it (startLatestRecording), so
    the one playing can fade out first; halting is the caller's: a loop that is not rendered
    keeps its place. */
class RecordingPlayer
{
public:
    RecordingPlayer();
    ~RecordingPlayer();

    /** At most this much memory for one recording: half for the decoded file, half for the
        copy at the host's rate. A longer file plays its first part. */
    static constexpr size_t memoryBudgetBytes = 128u * 1024u * 1024u;

    //==============================================================================
    // Message thread (or the host's thread for prepare; never the audio thread).

    /** Decodes the reader's audio (at most two channels) for the audio thread to start.
        Returns false, leaving no recording, when the reader holds no audio. */
    bool load (juce::AudioFormatReader& reader, const juce::String& name);

    /** Takes over a loop prepared elsewhere (an imported file): two copies of the same audio
        at the given rate, one kept for a later change of the host's rate and one played, so
        nothing is decoded or copied here. The audio thread starts it as the latest recording. */
    void adopt (juce::AudioBuffer<float>&& kept, juce::AudioBuffer<float>&& played, double rate, const juce::String& name);

    /** Removes the recording: once the audio thread starts the latest recording, it is silence. */
    void clear();

    /** Converts the kept recording to the host's rate if it is not there already. */
    void prepare (double sampleRate);

    bool hasRecording() const;
    /** Frames of the latest loop at the prepared rate (0 without a recording). */
    int getLoopLength() const;

    //==============================================================================
    // Audio thread.

    /** Lets go of the recording playing and takes the latest one loaded, from its start. */
    void startLatestRecording() noexcept;

    /** Writes the next numSamples of the loop over samples [start, start + numSamples) of the
        buffer's first two channels (a mono recording on both); silence without a recording. */
    void render (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) noexcept;

private:
    struct Loop
    {
        juce::AudioBuffer<float> audio;
        int length = 0;
        std::uint64_t recording = 0; // which load it comes from: conversions of one file share it
    };

    void publish (std::unique_ptr<Loop>);
    void freeRetired();
    std::unique_ptr<Loop> convertOriginal (double rate);
    bool claim (const Loop*) noexcept;

    // Shared with the audio thread.
    std::atomic<Loop*> published { nullptr };
    std::atomic<const Loop*> inUse { nullptr };   // the loop the audio thread plays
    std::atomic<const Loop*> claiming { nullptr }; // the loop it is about to take over

    // The audio thread's own.
    const Loop* current = nullptr;
    int position = 0;

    // Message thread's own, under lock (a host may prepare from another thread).
    juce::CriticalSection lock;
    juce::AudioBuffer<float> original;
    int originalLength = 0;
    double originalRate = 0.0;
    double preparedRate = 0.0;
    juce::String recordingName;
    std::uint64_t recordingsLoaded = 0;
    std::vector<std::unique_ptr<Loop>> retired;

    JUCE_DECLARE_NON_COPYABLE (RecordingPlayer)
};
