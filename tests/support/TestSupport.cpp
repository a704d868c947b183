#include "TestSupport.h"

#include "core/Utils.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdlib>

namespace TestSupport
{
ScopedTempHome::ScopedTempHome()
    : home (juce::File::createTempFile ("home"))
{
    home.createDirectory();
    homeVariable.emplace ("HOME", home.getFullPathName());
}

ScopedTempHome::~ScopedTempHome()
{
    homeVariable.reset();
    home.deleteRecursively();
}

juce::File recordingsFolder()
{
    return Utils::recordingsFolder();
}

juce::String projectVersion()
{
    return juce::File (BW_SOURCE_DIR).getChildFile ("VERSION").loadFileAsString().trim();
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, int bitsPerSample)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
    if (stream == nullptr)
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate,
                                                                          static_cast<unsigned int> (audio.getNumChannels()),
                                                                          bitsPerSample, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

juce::File reviewFolder()
{
    auto folder = juce::File (BW_BINARY_DIR).getChildFile ("review");
    folder.createDirectory();
    return folder;
}
} // namespace TestSupport
