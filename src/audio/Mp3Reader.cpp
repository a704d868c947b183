/*
 * Adapts libmpg123 to JUCE's AudioFormatReader. open fixes the output to 32-bit float at the
 * stream's first rate and channel count, then scans for an exact gapless length and hands the
 * handle to a Decoder that the reader owns. readSamples seeks only when asked for a frame other
 * than the one the decoder delivers next. It decodes in chunks through an interleaved buffer,
 * spreads them into the float destinations and clears whatever it could not decode.
 */
#include "audio/Mp3Reader.h"

#include <mpg123.h>

#include <vector>

struct Mp3Reader::Decoder
{
    // open returns early on several failures, and each of those paths relies on this destructor to
    // close and free the handle.
    ~Decoder()
    {
        if (handle != nullptr)
        {
            mpg123_close (handle);
            mpg123_delete (handle);
        }
    }

    mpg123_handle* handle = nullptr;
    int channels = 0;
    juce::int64 position = 0; // the next frame mpg123_read delivers
    std::vector<float> interleaved;
};

std::unique_ptr<Mp3Reader> Mp3Reader::open (const juce::File& file)
{
    auto decoder = std::make_unique<Decoder>();
    int error = MPG123_OK;
    // From here the Decoder owns the handle, so each early return below frees it.
    decoder->handle = mpg123_new (nullptr, &error);
    if (decoder->handle == nullptr)
        return nullptr;

    auto* h = decoder->handle;
    // Gapless trimming is libmpg123's default; asked for explicitly because it is the point.
    mpg123_param (h, MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET | MPG123_FORCE_FLOAT, 0.0);
    // Clears every accepted format, then allows mono or stereo float output at each rate the
    // library supports, so decoding never converts to integers.
    mpg123_format_none (h);
    const long* rates = nullptr;
    size_t numRates = 0;
    mpg123_rates (&rates, &numRates);
    for (size_t i = 0; i < numRates; ++i)
        mpg123_format (h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);

    if (mpg123_open (h, file.getFullPathName().toRawUTF8()) != MPG123_OK)
        return nullptr;

    long rate = 0;
    int channels = 0, encoding = 0;
    // Any encoding other than float means the request was not honoured, so the file is refused.
    if (mpg123_getformat (h, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels <= 0
        || encoding != MPG123_ENC_FLOAT_32)
        return nullptr;
    // The format is fixed from here on: a stream that changes it mid-way is read as silence.
    mpg123_format_none (h);
    mpg123_format (h, rate, channels, MPG123_ENC_FLOAT_32);

    // Scanning reads every frame header once, so the length is exact (and gapless-trimmed).
    mpg123_scan (h);
    const auto length = mpg123_length (h);
    // A zero or negative (error) length refuses the file.
    if (length <= 0)
        return nullptr;

    decoder->channels = channels;
    std::unique_ptr<Mp3Reader> reader (new Mp3Reader (std::move (decoder)));
    reader->sampleRate = (double) rate;
    reader->numChannels = (unsigned int) channels;
    reader->lengthInSamples = (juce::int64) length;
    // The fields describe float data: readSamples writes floats through the int pointers it is
    // given.
    reader->bitsPerSample = 32;
    reader->usesFloatingPointData = true;
    return reader;
}

Mp3Reader::Mp3Reader (std::unique_ptr<Decoder> d)
    : juce::AudioFormatReader (nullptr, "MP3 file"),
      decoder (std::move (d))
{
}

Mp3Reader::~Mp3Reader() = default;

bool Mp3Reader::readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                             juce::int64 startSampleInFile, int numSamples)
{
    auto& d = *decoder;
    const auto clearFrom = [&] (int done) {
        for (int ch = 0; ch < numDestChannels; ++ch)
            if (destChannels[ch] != nullptr)
                juce::FloatVectorOperations::clear (reinterpret_cast<float*> (destChannels[ch]) + startOffsetInDestBuffer + done,
                                                    numSamples - done);
    };

    // Sequential reads skip the seek, because position tracks where the previous read stopped.
    if (startSampleInFile != d.position)
    {
        // The offset actually reached is stored rather than the one requested, so position matches
        // what the next read delivers.
        const auto reached = mpg123_seek (d.handle, (off_t) startSampleInFile, SEEK_SET);
        if (reached < 0)
        {
            // A failed seek still leaves the whole requested range silent.
            clearFrom (0);
            return false;
        }
        d.position = (juce::int64) reached;
    }

    constexpr int chunkFrames = 4096;
    d.interleaved.resize ((size_t) (chunkFrames * d.channels));
    int done = 0;
    bool formatAnnounced = false;
    while (done < numSamples)
    {
        const auto wanted = juce::jmin (chunkFrames, numSamples - done);
        size_t bytes = 0;
        const auto status = mpg123_read (d.handle, d.interleaved.data(), (size_t) wanted * (size_t) d.channels * sizeof (float), &bytes);
        // Byte counts are rounded down to whole frames of every channel.
        const auto frames = (int) (bytes / (sizeof (float) * (size_t) d.channels));
        for (int ch = 0; ch < numDestChannels; ++ch)
        {
            if (destChannels[ch] == nullptr)
                continue;
            auto* dest = reinterpret_cast<float*> (destChannels[ch]) + startOffsetInDestBuffer + done;
            // Destination channels beyond the file's repeat its last channel, so a mono file fills
            // both sides of a stereo buffer.
            const auto source = juce::jmin (ch, d.channels - 1);
            for (int i = 0; i < frames; ++i)
                dest[i] = d.interleaved[(size_t) (i * d.channels + source)];
        }
        done += frames;
        d.position += frames;
        // The first read can report the format with no data; this is let through once, and any
        // later MPG123_NEW_FORMAT ends the read.
        if (status == MPG123_NEW_FORMAT && frames == 0 && ! formatAnnounced)
        {
            formatAnnounced = true; // announced once, at the first read
            continue;
        }
        // Stops at the end of the stream, on an error, or on a read that yields nothing, so the
        // loop cannot spin.
        if (status != MPG123_OK || frames == 0)
            break;
    }

    // A short read still returns true, with the frames it could not decode cleared to silence.
    clearFrom (done);
    return true;
}
