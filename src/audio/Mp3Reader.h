#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

/** Reads an MP3 file through libmpg123 with gapless decoding: the encoder's delay at the start
    and its padding at the end (the LAME/Xing header) are trimmed, so a song looped from memory
    has no gap of silence at its seam. JUCE's own MP3 reader ignores that header.

    Reads any position, but is quickest read from start to end, as an import does. */
class Mp3Reader : public juce::AudioFormatReader
{
public:
    /** A reader for the file, or nullptr when libmpg123 cannot open it as MP3 audio. */
    static std::unique_ptr<Mp3Reader> open (const juce::File& file);

    ~Mp3Reader() override;

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

private:
    struct Decoder;
    explicit Mp3Reader (std::unique_ptr<Decoder>);

    std::unique_ptr<Decoder> decoder;

    JUCE_DECLARE_NON_COPYABLE (Mp3Reader)
};
