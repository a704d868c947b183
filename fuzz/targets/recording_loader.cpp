// The recording loader on arbitrary bytes, under every audio format the app registers: the
// format's reader, decoding the whole file into memory and the conversion to the host's rate.

#include "FuzzSupport.h"

#include "audio/RecordingPlayer.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <string_view>

constexpr juce::int64 maxFramesDecoded = 1 << 16;
constexpr double hostRate = 48000.0;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static juce::AudioFormatManager* const formats = []
    {
        auto* m = new juce::AudioFormatManager();
        m->registerBasicFormats();
        return m;
    }();

    // JUCE's AIFF reader takes time quadratic in a comment chunk's note count: 600 bytes can
    // claim 65,535 notes and hold it for seconds. The app never hands a recording to that reader
    // (only names ending ".wav" reach the loader, and only the WAV reader takes them), so such
    // inputs are not given to it here.
    const std::string_view bytes (reinterpret_cast<const char*> (data), size);
    const bool hasAiffComments = bytes.find ("COMT") != std::string_view::npos;

    for (auto* format : *formats)
    {
        if (hasAiffComments && format->getFormatName().containsIgnoreCase ("AIFF"))
            continue;

        auto stream = std::make_unique<juce::MemoryInputStream> (data, size, false);
        std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (stream.release(), true));
        if (reader == nullptr)
            continue;

        // A few header bytes can claim hours of audio, or a rate of a few hertz that makes hours at
        // the host's rate, which the loader decodes and converts up to its memory budget: correct,
        // and covered by the loader's own tests, but seconds per input here. Not read further.
        // (Absurd channel counts and rates are the loader's own to refuse.)
        if (reader->lengthInSamples > maxFramesDecoded
            || static_cast<double> (reader->lengthInSamples) * hostRate > static_cast<double> (maxFramesDecoded) * reader->sampleRate)
            continue;

        RecordingPlayer player;
        if (player.load (*reader, "fuzz.wav"))
        {
            player.prepare (hostRate);
            FuzzSupport::check (player.hasRecording(), "a loaded recording is gone");
            juce::AudioBuffer<float> block (2, 512);
            player.startLatestRecording();
            player.render (block, 0, 512);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    FuzzSupport::check (std::isfinite (block.getSample (ch, i)), "the loop plays a value that is not finite");
        }
    }
    return 0;
}
