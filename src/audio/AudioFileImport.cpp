/*
 * Turns a user's audio file into a loop at the host's rate. run checks the file and opens a
 * reader: Mp3Reader for ".mp3", JUCE's basic formats for the rest. It checks the stream's shape
 * and header, decodes the part that fits half the budget and joins the seam. It then resamples
 * with LoopResampler and sets a gain from a libebur128 measurement. Every failure inside is thrown
 * as Failure or std::bad_alloc and caught at the end of run, so each error path returns a Result
 * holding only the "Can't play" message.
 */
#include "audio/AudioFileImport.h"
#include "audio/LoopResampler.h"
#include "audio/Mp3Reader.h"

#include <ebur128.h>

#include <cmath>
#include <limits>
#include <new>
#include <vector>

namespace AudioFileImport
{
namespace
{
// Decoding in pieces of 65,536 frames lets run report progress and notice a stop request between
// pieces instead of only after the whole file.
constexpr int decodeChunkFrames = 1 << 16;
// A loop shorter than the meter's gating window is measured over repeats, as it is heard.
constexpr double minimumMeasuredSeconds = 3.0;

/** A failure that carries the reason the user reads. */
struct Failure
{
    juce::String reason;
};

std::unique_ptr<juce::AudioFormatReader> openReader (const juce::File& file)
{
    if (file.hasFileExtension ("mp3"))
    {
        if (auto reader = Mp3Reader::open (file))
            return reader;
        throw Failure { "it is not an MP3 file that can be decoded" };
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto* format = formats.findFormatForFileExtension (file.getFileExtension());
    if (format == nullptr)
        throw Failure { "Bandwright reads WAV, AIFF, FLAC, Ogg Vorbis and MP3 files" };

    auto stream = std::make_unique<juce::FileInputStream> (file);
    if (stream->failedToOpen())
        throw Failure { "it cannot be read (" + stream->getStatus().getErrorMessage() + ")" };

    // The stream is released into the call. With the second argument true, the format deletes it
    // if opening fails; otherwise the reader owns it.
    std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (stream.release(), true));
    if (reader == nullptr)
        throw Failure { "it is not a " + format->getFormatName() + " that can be decoded" };
    return reader;
}

/** Uncompressed formats state their length in the header: a header that promises more audio
    than the file holds is a damaged or cut-off file, not minutes of silence. */
void checkUncompressedLength (const juce::AudioFormatReader& reader, const juce::File& file)
{
    const auto& name = reader.getFormatName();
    if (! (name.startsWith ("WAV") || name.startsWith ("AIFF")) || reader.bitsPerSample == 0)
        return;
    // Header bytes are not counted. Example: 44,100 frames, 2 channels and 16 bits promise 176,400
    // bytes, so a 1,000-byte file is refused.
    const auto promised = (double) reader.lengthInSamples * reader.numChannels * reader.bitsPerSample / 8.0;
    if (promised > (double) file.getSize())
        throw Failure { "the file is damaged or cut short (its header promises more audio than it holds)" };
}

void checkShape (const juce::AudioFormatReader& reader)
{
    // run calls this before framesPerHalfBudget, so that division only ever sees 1 or 2 channels.
    if (reader.numChannels == 0 || reader.lengthInSamples <= 0)
        throw Failure { "it holds no audio" };
    if (reader.numChannels > 2)
        throw Failure { "it has " + juce::String (reader.numChannels) + " channels; Bandwright plays mono and stereo files" };
    // Written as a negation so that a NaN rate is refused too.
    if (! (reader.sampleRate >= LoopResampler::minimumRate && reader.sampleRate <= LoopResampler::maximumRate))
        throw Failure { "its sample rate (" + juce::String (reader.sampleRate, 0) + " Hz) is not one Bandwright plays" };
}

int framesPerHalfBudget (size_t budgetBytes, int channels)
{
    // Example: a 128 KiB budget in stereo gives 131072 / 2 / 8 = 8,192 frames. The clamp only
    // matters for budgets far beyond int range.
    return (int) juce::jmin ((size_t) std::numeric_limits<int>::max(), budgetBytes / 2 / (sizeof (float) * (size_t) channels));
}

/** Joins the end to the start: the first frames become an equal-power fade from the frames
    that followed the loop's end into the loop's own start, and the loop ends where that fade
    began, so the last frame runs on into the first as the file itself ran on. */
int crossfadeSeam (juce::AudioBuffer<float>& audio, int length, double rate)
{
    // At 48 kHz the fade is 960 frames. A 100-frame file gets fade 25 and a 75-frame loop. Files
    // under 8 frames are left unjoined.
    auto fade = (int) std::lround (seamSeconds * rate);
    if (length < 4 * fade)
        fade = length / 4; // a very short file keeps most of itself
    if (fade < 2)
        return length;

    const auto loopLength = length - fade;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
    {
        auto* data = audio.getWritePointer (ch);
        for (int i = 0; i < fade; ++i)
        {
            const auto angle = juce::MathConstants<double>::halfPi * ((double) i + 0.5) / fade;
            // sin² + cos² = 1 keeps the power even. At i = 0 the result is almost all of
            // data[loopLength], so wrapping from data[loopLength - 1] lands where the file itself
            // went next.
            data[i] = (float) (data[i] * std::sin (angle) + data[loopLength + i] * std::cos (angle));
        }
    }
    return loopLength;
}

struct Loudness
{
    // -HUGE_VAL stays when libebur128 reports no global loudness, which run treats as silence.
    double integratedLufs = -HUGE_VAL;
    double peak = 0.0;
};

Loudness measure (const juce::AudioBuffer<float>& audio, double rate)
{
    const auto channels = audio.getNumChannels();
    const auto length = audio.getNumSamples();
    // ebur128_destroy takes a pointer to the pointer, hence the lambda deleter.
    std::unique_ptr<ebur128_state, void (*) (ebur128_state*)> meter (
        ebur128_init ((unsigned) channels, (unsigned long) std::lround (rate), EBUR128_MODE_I | EBUR128_MODE_HISTOGRAM),
        [] (ebur128_state* s) { ebur128_destroy (&s); });
    if (meter == nullptr)
        throw std::bad_alloc();
    if (channels == 1)
        ebur128_set_channel (meter.get(), 0, EBUR128_DUAL_MONO); // heard on both sides

    constexpr int chunk = 8192;
    std::vector<float> interleaved ((size_t) (chunk * channels));
    // Example: a 1 s loop at 48 kHz is measured over 144,000 frames, three times round. done %
    // length wraps each pass back to the loop's start.
    const auto framesToMeasure = juce::jmax ((juce::int64) length, (juce::int64) std::ceil (minimumMeasuredSeconds * rate));
    for (juce::int64 done = 0; done < framesToMeasure;)
    {
        const auto start = (int) (done % length);
        // Each piece stops at the chunk size, at the loop's end, or at the frames left to measure,
        // whichever comes first.
        const auto n = (int) juce::jmin ((juce::int64) juce::jmin (chunk, length - start), framesToMeasure - done);
        for (int ch = 0; ch < channels; ++ch)
        {
            const auto* src = audio.getReadPointer (ch, start);
            for (int i = 0; i < n; ++i)
                interleaved[(size_t) (i * channels + ch)] = src[i];
        }
        ebur128_add_frames_float (meter.get(), interleaved.data(), (size_t) n);
        done += n;
    }

    Loudness result;
    double lufs = 0.0;
    if (ebur128_loudness_global (meter.get(), &lufs) == EBUR128_SUCCESS)
        result.integratedLufs = lufs;
    // Repeats cannot raise the peak, so one pass of the buffer gives it.
    result.peak = audio.getMagnitude (0, length);
    return result;
}

Result fail (const juce::File& file, const juce::String& reason)
{
    Result result;
    result.error = cannotPlayMessage (file, reason);
    return result;
}
} // namespace

Result run (const juce::File& file, double targetRate, const Progress& progress, size_t budgetBytes)
{
    // An empty callback counts as "go on".
    const auto report = [&progress] (float share) { return ! progress || progress (share); };
    const auto stopped = [&file] { return fail (file, "the import was stopped"); };

    try
    {
        if (file.isDirectory())
            throw Failure { "it is a folder, not an audio file" };
        if (! file.existsAsFile())
            throw Failure { "the file is not there (moved or deleted?)" };
        if (file.getSize() == 0)
            throw Failure { "the file is empty" };
        if (! (targetRate > 0.0))
            throw Failure { "no audio device is running" };

        auto reader = openReader (file);
        checkShape (*reader);
        checkUncompressedLength (*reader, file);

        // Two copies at most exist at once: the file's own rate and the host's.
        const auto channels = (int) reader->numChannels;
        const auto budget = framesPerHalfBudget (budgetBytes, channels);
        const auto rateRatio = targetRate / reader->sampleRate;
        // When upsampling, the converted copy grows by the rate ratio, so the frames kept shrink
        // to match. Example: mono with a 128 KiB budget gives 16,384 frames. At 8 kHz to 48 kHz
        // (ratio 6) that keeps 2,730 frames, which convert to about 16,380. A ratio below 1 keeps
        // the plain budget.
        const auto framesKept = (int) juce::jmin (reader->lengthInSamples, (juce::int64) budget,
                                                  (juce::int64) std::floor ((double) budget / juce::jmax (1.0, rateRatio)));

        Result result;
        result.truncated = framesKept < reader->lengthInSamples;
        // Measured at the file's rate, before the seam shortens the loop.
        result.secondsKept = (double) framesKept / reader->sampleRate;

        juce::AudioBuffer<float> decoded (channels, framesKept);
        for (int done = 0; done < framesKept;)
        {
            const auto n = juce::jmin (decodeChunkFrames, framesKept - done);
            // For a mono file the right channel is not requested.
            if (! reader->read (&decoded, done, n, done, true, channels > 1))
                throw Failure { "it could not be decoded" };
            done += n;
            // Decoding spans 0 to 0.7 of the progress.
            if (! report (0.7f * (float) done / (float) framesKept))
                return stopped();
        }
        for (int ch = 0; ch < channels; ++ch)
        {
            // A damaged stream can decode to garbage values; those are not audio.
            const auto* samples = decoded.getReadPointer (ch);
            for (int i = 0; i < framesKept; ++i)
                if (! std::isfinite (samples[i]))
                    throw Failure { "it decodes to invalid samples" };
        }
        const auto fileRate = reader->sampleRate;
        // The decoder and its file are let go before conversion, so they are not held through the
        // rest of the import.
        reader.reset();

        const auto loopLength = crossfadeSeam (decoded, framesKept, fileRate);
        const auto convertedLength = LoopResampler::convertedLength (loopLength, fileRate, targetRate);
        auto loop = LoopResampler::convert (decoded, loopLength, convertedLength);
        // The file-rate copy is freed before metering allocates its own buffer.
        decoded.setSize (0, 0);
        if (! report (0.9f))
            return stopped();

        const auto loudness = measure (loop, targetRate);
        if (! std::isfinite (loudness.integratedLufs) || loudness.peak <= 0.0)
            throw Failure { "it is silent" };
        // Example: a loop at -30 LUFS with peak 0.5 (-6.02 dB) would need +8 dB, but the ceiling
        // allows only 5.02 dB, so it gets 5.02. A loop at -10 LUFS with peak 1.0 gets -12 dB.
        const auto ceilingGainDb = peakCeilingDb - juce::Decibels::gainToDecibels (loudness.peak, -400.0);
        result.gainDb = juce::jmin (targetLoudnessLufs - loudness.integratedLufs, ceilingGainDb);
        loop.applyGain ((float) juce::Decibels::decibelsToGain (result.gainDb, -400.0));

        result.audio = std::move (loop);
        result.sampleRate = targetRate;
        // The callback's answer is ignored here: a stop arriving now does not discard the finished
        // loop.
        report (1.0f);
        return result;
    }
    catch (const Failure& failure)
    {
        return fail (file, failure.reason);
    }
    catch (const std::bad_alloc&)
    {
        // Raised by the buffers, the vector or a meter that could not be created.
        return fail (file, "it does not fit in memory");
    }
}

juce::String cannotPlayMessage (const juce::File& file, const juce::String& reason)
{
    return "Can't play " + file.getFileName() + ": " + reason;
}

juce::String filePatterns()
{
    return "*.wav;*.wave;*.aif;*.aiff;*.aifc;*.flac;*.ogg;*.mp3";
}
} // namespace AudioFileImport
