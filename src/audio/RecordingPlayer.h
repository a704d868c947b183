#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>
#include <vector>

/** Plays one recording as an endless loop from memory.

    The file is decoded once into memory on the calling (message) thread, converted once to the
    rate the host prepared, and handed to the audio thread through an atomic pointer; the audio
    thread never reads a file, takes a lock or frees memory. A replaced loop is freed on the
    message thread once the audio thread has let go of it (a hazard pointer). The decoded
    original is kept, so a host that prepares again at another rate gets a fresh conversion.

    start, stop and isPlaying halt and resume the loop where it was, as a transport does. */
class RecordingPlayer
{
public:
    RecordingPlayer();
    ~RecordingPlayer();

    /** At most this much memory for one recording: half for the decoded file, half for the
        copy at the host's rate. A longer file plays its first part. */
    static constexpr size_t memoryBudgetBytes = 128u * 1024u * 1024u;

    //==============================================================================
    // Message thread (or the host's thread for prepare and release; never the audio thread).

    /** Decodes the reader's audio (at most two channels) and starts it looping from its start.
        Returns false, leaving no recording, when the reader holds no audio. */
    bool load (juce::AudioFormatReader& reader, const juce::String& name);

    /** Takes over a loop prepared elsewhere (an imported file): two copies of the same audio
        at the given rate, one kept for a later change of the host's rate and one played, so
        nothing is decoded or copied here. Starts it looping from its start. */
    void adopt (juce::AudioBuffer<float>&& kept, juce::AudioBuffer<float>&& played, double rate, const juce::String& name);

    /** Removes the recording: the loop falls silent. */
    void clear();

    /** Converts the kept recording to the host's rate if it is not there already. */
    void prepare (double sampleRate);

    void start() noexcept { playing = true; }
    void stop() noexcept { playing = false; }
    bool isPlaying() const noexcept { return playing; }

    bool hasRecording() const;
    /** Frames of the loop the audio thread plays, at the prepared rate (0 without a recording). */
    int getLoopLength() const;

    //==============================================================================
    // Audio thread.

    /** Writes the next numSamples of the loop over the buffer's first two channels (a mono
        recording on both) and clears the others; silence without a recording or when stopped. */
    void render (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

private:
    struct Loop
    {
        juce::AudioBuffer<float> audio;
        int length = 0;
        std::uint64_t serial = 0;
    };

    void publish (std::unique_ptr<Loop>);
    void freeRetired();
    std::unique_ptr<Loop> convertOriginal (double rate);
    const Loop* acquire() noexcept;

    // Shared with the audio thread.
    std::atomic<Loop*> published { nullptr };
    std::atomic<const Loop*> inUse { nullptr }; // the loop the audio thread is reading
    std::atomic<bool> playing { false };

    // The audio thread's own.
    std::uint64_t playingSerial = 0;
    int position = 0;
    bool wasAudible = false;

    // Message thread's own, under lock (a host may prepare from another thread).
    juce::CriticalSection lock;
    juce::AudioBuffer<float> original;
    int originalLength = 0;
    double originalRate = 0.0;
    double preparedRate = 0.0;
    juce::String recordingName;
    std::uint64_t nextSerial = 1;
    std::vector<std::unique_ptr<Loop>> retired;

    JUCE_DECLARE_NON_COPYABLE (RecordingPlayer)
};
