#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>

/** Turns an audio file of the user's into a loop that plays like the shipped recordings.

    Decodes WAV, AIFF, FLAC, Ogg Vorbis and MP3 (gapless), keeps at most two channels, joins the
    loop's end to its start with a short equal-power crossfade, converts it to the host's rate
    with the loop resampler and matches its loudness to the shipped loops' (BS.1770 integrated)
    under a peak ceiling. Slow for long files: run it on a worker thread, never on the message
    or audio thread. Touches no state but the file it reads. */
namespace AudioFileImport
{
/** The shipped loops' loudness (tools/recordings/render.py matches them to it). */
constexpr double targetLoudnessLufs = -22.0;
/** A loud master is turned down to the target; a quiet one is raised only up to this peak. */
constexpr double peakCeilingDb = -1.0;
/** The crossfade that joins the loop's end to its start. */
constexpr double seamSeconds = 0.02;
/** At most this much memory for one recording: the loop at the host's rate, and the copy the
    player keeps to convert again when the host changes rate, each take half. */
constexpr size_t memoryBudgetBytes = 128u * 1024u * 1024u;

struct Result
{
    /** Empty on failure: then error holds the whole message for the user. */
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
    juce::String error;
    /** Set when the file was longer than memory allows and only its first part is kept. */
    bool truncated = false;
    double secondsKept = 0.0;
    double gainDb = 0.0;

    bool ok() const noexcept { return error.isEmpty(); }
};

/** Called now and then with the share done (0 to 1); returning false stops the import. */
using Progress = std::function<bool (float)>;

/** Imports the file as a loop at the given rate, within the given memory (a smaller budget
    keeps a shorter first part of a long file). */
Result run (const juce::File& file, double targetRate, const Progress& progress = {},
            size_t budgetBytes = memoryBudgetBytes);

/** The message the game shows when a file cannot be played: "Can't play <name>: <reason>". */
juce::String cannotPlayMessage (const juce::File& file, const juce::String& reason);

/** The extensions the import reads, as a file chooser's pattern ("*.wav;*.aif;…"). */
juce::String filePatterns();
} // namespace AudioFileImport
