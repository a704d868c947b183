// Plays the rendered recordings through the plug-in's own loader and signal path.
// The recordings are rendered by scripts/render-recordings.sh; ctest renders them once and
// points BANDWRIGHT_RECORDINGS_DIR at them. Without that variable these tests are skipped.

#include "audio/PluginProcessor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace
{
juce::File renderedFolder()
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("BANDWRIGHT_RECORDINGS_DIR", {});
    return path.isEmpty() ? juce::File() : juce::File (path);
}

double rmsDb (const std::vector<float>& samples, size_t from, size_t to)
{
    double sum = 0.0;
    for (auto i = from; i < to; ++i)
        sum += static_cast<double> (samples[i]) * samples[i];
    const auto rms = std::sqrt (sum / static_cast<double> (juce::jmax<size_t> (1, to - from)));
    return rms > 0.0 ? 20.0 * std::log10 (rms) : -200.0;
}

juce::int64 fileLength (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    return reader != nullptr ? reader->lengthInSamples : 0;
}
} // namespace

TEST (Recordings, EveryRecordingValuePlaysAndLoopsPastItsEnd)
{
    const auto rendered = renderedFolder();
    if (rendered == juce::File())
        GTEST_SKIP() << "BANDWRIGHT_RECORDINGS_DIR is not set; render the recordings to run this test";
    ASSERT_TRUE (rendered.isDirectory()) << rendered.getFullPathName();

    TestSupport::ScopedTempHome home;
    const auto folder = TestSupport::recordingsFolder();
    ASSERT_TRUE (folder.createDirectory());

    // Link the rendered set into the temporary home's folder, where the loader looks.
    std::set<juce::String> names;
    for (int value = 2; value <= 66; ++value)
    {
        const auto name = BandwrightAudioProcessor::getRecordingFileName (value);
        ASSERT_TRUE (rendered.getChildFile (name).existsAsFile()) << "not rendered: " << name;
        if (names.insert (name).second)
        {
            ASSERT_TRUE (rendered.getChildFile (name).createSymbolicLink (folder.getChildFile (name), false));
        }
    }
    EXPECT_EQ (names.size(), 64u);

    constexpr double rate = 44100.0;
    constexpr int blockSize = 512;
    BandwrightAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);
    processor.gameSettings.outputGain = 1.0f;

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const auto second = static_cast<size_t> (rate);

    for (int value = 2; value <= 66; ++value)
    {
        SCOPED_TRACE (BandwrightAudioProcessor::getRecordingFileName (value).toStdString());
        const auto length = static_cast<size_t> (fileLength (BandwrightAudioProcessor::getRecordingFile (value)));
        ASSERT_GT (length, 5 * second);

        processor.selectSource (static_cast<SoundSource> (value));
        ASSERT_TRUE (processor.isRecordingPlaying());

        // Play one second past the end of the file.
        std::vector<float> left;
        left.reserve (length + 2 * second);
        while (left.size() < length + 2 * second)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
            for (int i = 0; i < blockSize; ++i)
            {
                const auto sample = buffer.getSample (0, i);
                ASSERT_TRUE (std::isfinite (sample));
                left.push_back (sample);
            }
        }

        EXPECT_GT (rmsDb (left, 0, length), -40.0);
        EXPECT_GT (rmsDb (left, length, length + second), -45.0) << "silent after the end of the file";

        // Past the end the loop starts over: the second pass repeats the first exactly. The loop
        // starts after the previous source's 10 ms fade-out, and fades in for 10 ms itself.
        const auto fade = static_cast<size_t> (rate / 100.0);
        float largest = 0.0f;
        for (size_t i = fade; i < second; ++i)
            largest = juce::jmax (largest, std::abs (left[fade + length + i] - left[fade + i]));
        EXPECT_LT (largest, 1.0e-3f) << "the second pass does not repeat the first";
    }
    processor.releaseResources();
}
