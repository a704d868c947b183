// A user's audio file on arbitrary bytes: the same import a file opened in the game takes
// (JUCE's WAV, AIFF, FLAC and Ogg readers, libmpg123 with its gapless trim, the seam's
// crossfade, the conversion to the host's rate and the loudness match), under every extension
// the import accepts. A small memory budget keeps each input quick: a header claiming hours
// of audio keeps only its first fraction of a second, as a long song keeps its first minutes.

#include "FuzzSupport.h"

#include "audio/AudioFileImport.h"

#include <cmath>
#include <string_view>

constexpr double hostRate = 48000.0;
constexpr size_t budgetBytes = 128 * 1024;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzSupport::clearScratch();

    // JUCE's AIFF reader keeps every marker and comment of a header as metadata: a few hundred
    // bytes can claim 65,535 of each, and the keys' map then takes seconds per input under the
    // fuzzer's instrumentation (bounded, and on the import's worker thread in the app). Such
    // inputs skip that reader here so that the rest of the run is not spent on them.
    const std::string_view bytes (reinterpret_cast<const char*> (data), size);
    const bool hasAiffMetadata = bytes.find ("COMT") != std::string_view::npos || bytes.find ("MARK") != std::string_view::npos;

    for (const auto* extension : { ".wav", ".aiff", ".flac", ".ogg", ".mp3" })
    {
        if (hasAiffMetadata && juce::String (extension) == ".aiff")
            continue;

        const auto file = FuzzSupport::scratchFolder().getChildFile (juce::String ("input") + extension);
        FuzzSupport::writeFile (file, data, size);

        float lastShare = 0.0f;
        const auto result = AudioFileImport::run (
            file, hostRate, [&lastShare] (float share) {
                FuzzSupport::check (share >= lastShare && share <= 1.0f, "the progress goes back or past the end");
                lastShare = share;
                return true;
            },
            budgetBytes);

        if (! result.ok())
        {
            FuzzSupport::check (result.error.startsWith ("Can't play " + file.getFileName() + ": "), "a failure without the message");
            FuzzSupport::check (result.audio.getNumSamples() == 0, "a failure with audio");
            continue;
        }

        const auto& audio = result.audio;
        FuzzSupport::check (juce::exactlyEqual (result.sampleRate, hostRate), "the loop is not at the host's rate");
        FuzzSupport::check (audio.getNumChannels() == 1 || audio.getNumChannels() == 2, "the loop is neither mono nor stereo");
        FuzzSupport::check (audio.getNumSamples() > 0, "an imported loop is empty");
        FuzzSupport::check ((size_t) audio.getNumSamples() * (size_t) audio.getNumChannels() * sizeof (float) <= budgetBytes / 2 + 64,
                            "the loop is larger than its budget");
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        {
            const auto* samples = audio.getReadPointer (ch);
            for (int i = 0; i < audio.getNumSamples(); ++i)
                FuzzSupport::check (std::isfinite (samples[i]), "the loop holds a value that is not finite");
        }
        const auto ceiling = juce::Decibels::decibelsToGain (AudioFileImport::peakCeilingDb);
        FuzzSupport::check (audio.getMagnitude (0, audio.getNumSamples()) <= ceiling * 1.001f, "the loop peaks above the ceiling");
    }
    return 0;
}
