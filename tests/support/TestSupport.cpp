/*
 * Implements the shared test helpers: a HOME swap onto a fresh temporary folder, lookups of the
 * recordings folder, the source tree's VERSION file and a review folder under the build tree, a
 * WAV writer, and a BS.1770 integrated-loudness measurement through libebur128. ScopedTempHome
 * makes its folder before HOME points there, and on destruction restores HOME before deleting the
 * folder.
 */
#include "TestSupport.h"

#include "core/Utils.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include <ebur128.h>

namespace TestSupport
{
ScopedTempHome::ScopedTempHome()
    : home (juce::File::createTempFile ("home"))
{
    // createTempFile only picks an unused name under the temp folder; the folder itself is made
    // here, before HOME is set to it.
    home.createDirectory();
    homeVariable.emplace ("HOME", home.getFullPathName());
}

ScopedTempHome::~ScopedTempHome()
{
    // HOME goes back to its previous value (or is unset) before the folder and everything written
    // under it are deleted.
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
    // A JUCE FileOutputStream on an existing file appends at its end, so the old file is removed
    // first and the WAV starts from an empty file.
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

double TestSupport::integratedLoudness (const juce::AudioBuffer<float>& audio, double sampleRate)
{
    const auto channels = audio.getNumChannels();
    const auto frames = audio.getNumSamples();
    // libebur128 takes an integer rate, so 44100.0 becomes 44100; if no meter can be made the
    // result is NaN.
    auto* state = ebur128_init ((unsigned int) channels, (unsigned long) std::lround (sampleRate), EBUR128_MODE_I);
    if (state == nullptr)
        return std::nan ("");

    // libebur128 reads frames interleaved: channel ch of frame i sits at i * channels + ch, so in
    // stereo the right sample of frame 3 lands at index 7.
    std::vector<float> interleaved ((size_t) channels * (size_t) frames);
    for (int i = 0; i < frames; ++i)
        for (int ch = 0; ch < channels; ++ch)
            interleaved[(size_t) i * (size_t) channels + (size_t) ch] = audio.getSample (ch, i);
    ebur128_add_frames_float (state, interleaved.data(), (size_t) frames);

    // The result starts as NaN and is whatever ebur128_loudness_global writes after all frames are
    // added.
    double loudness = std::nan ("");
    ebur128_loudness_global (state, &loudness);
    ebur128_destroy (&state);
    return loudness;
}
