#include "audio/RecordingPlayer.h"
#include "core/LogManager.h"
#include "support/ProcessorHarness.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unistd.h>
#include <vector>

using TestSupport::ProcessorHarness;

namespace
{
float peakOf (const juce::AudioBuffer<float>& b)
{
    return b.getNumSamples() > 0 ? b.getMagnitude (0, b.getNumSamples()) : 0.0f;
}

/** Peak output over about the given time while the processor plays its current source. */
float peakOver (ProcessorHarness& h, double seconds)
{
    float peak = 0.0f;
    const auto blocks = (int) std::ceil (seconds * h.sampleRate / h.blockSize);
    for (int b = 0; b < blocks; ++b)
        peak = juce::jmax (peak, peakOf (h.process ({})));
    return peak;
}

juce::AudioBuffer<float> sineFile (double frequency, double rate, double seconds)
{
    juce::AudioBuffer<float> audio (2, (int) (rate * seconds));
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        const auto s = 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / rate);
        audio.setSample (0, i, s);
        audio.setSample (1, i, s);
    }
    return audio;
}
/** A 16-bit PCM WAV written byte by byte, so that its header can say what no writer would:
    a loud 100 Hz sine (at 44.1 kHz) in every channel. */
void writeSinePcm16 (const juce::File& file, int channels, int rate, int frames)
{
    file.getParentDirectory().createDirectory();
    juce::MemoryOutputStream out;
    const auto dataBytes = (juce::uint32) (frames * channels * 2);
    out.write ("RIFF", 4);
    out.writeInt ((int) (36 + dataBytes));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort ((short) channels);
    out.writeInt (rate);
    out.writeInt (rate * channels * 2);
    out.writeShort ((short) (channels * 2));
    out.writeShort (16);
    out.write ("data", 4);
    out.writeInt ((int) dataBytes);
    for (int i = 0; i < frames; ++i)
        for (int ch = 0; ch < channels; ++ch)
            out.writeShort ((short) (16000.0 * std::sin (juce::MathConstants<double>::twoPi * 100.0 * i / 44100.0)));
    ASSERT_TRUE (file.replaceWithData (out.getData(), out.getDataSize()));
}
} // namespace

TEST (Loader, EveryValueNamesItsFile)
{
    const char* expected[] = {
        "", "", "fullmix1.wav", "drums1.wav", "piano1.wav", "varnogefell.wav", "agtr1.wav",
        "acgtrarpmd421.wav", "acgtrarpsm57.wav", "acgtrarpsm7b.wav", "acgtrarpsoyuz.wav",
        "acgtrfpickmd421.wav", "acgtrfpicksm57.wav", "acgtrfpicksm7b.wav", "acgtrfpicksoyuz.wav",
        "acgtrstrummd421.wav", "acgtrstrumsm57.wav", "acgtrstrumsm7b.wav", "acgtrstrumsoyuz.wav",
        "basspickgefell.wav", "basspickdi.wav", "basspickkm184.wav", "basspicksm57.wav", "basspicksm7b.wav",
        "basspluckdi.wav", "basspluckgefell.wav", "basspluckkm184.wav", "bassplucksm57.wav", "bassplucksm7b.wav",
        "bassslapdi.wav", "bassslapgefell.wav", "bassslapkm184.wav", "bassslapsm57.wav", "bassslapsm7b.wav",
        "cellchordsgefell.wav", "cellchordskm184.wav", "cellchordssm57.wav", "cellchordssm7b.wav",
        "cellolegatogefell.wav", "cellolegatokm184.wav", "cellolegatosm57.wav", "cellolegatosm7b.wav",
        "cellostaccatogefell.wav", "cellostaccatokm184.wav", "cellostaccatosm57.wav", "cellostaccatosm7b.wav",
        "drumsbasicgefell.wav", "drumsbasickm184.wav", "drumsbasicsm57.wav", "drumsbasicsm7b.wav",
        "drumscowbellgefell.wav", "drumscowbellkm184.wav", "drumscowbellsm57.wav", "drumscowbellsm7b.wav",
        "drumscymbalgefell.wav", "drumscymbalkm184.wav", "drumscymbalsm57.wav", "drumscymbalsm7b.wav",
        "drumstomsgefell.wav", "drumstomskm184.wav", "drumstomssm57.wav", "drumstomssm7b.wav",
        "filenames.wav", "varnogefell.wav", "varnokm184.wav", "varnosm57.wav", "varnosm7.wav"
    };
    static_assert (std::size (expected) == 67);
    for (int v = 0; v < 67; ++v)
        EXPECT_EQ (BandwrightAudioProcessor::getRecordingFileName (v), juce::String (expected[v])) << "value " << v;
    for (int v : { -1, 67, 1000 })
        EXPECT_TRUE (BandwrightAudioProcessor::getRecordingFileName (v).isEmpty()) << "value " << v;

    TestSupport::ScopedTempHome home;
    EXPECT_EQ (BandwrightAudioProcessor::getRecordingFile (SoundSource::DrumsCymbalSM57),
               home.folder().getChildFile ("Music/Audio Music Apps/Plug-In Settings/Bandwright/drumscymbalsm57.wav"));
    EXPECT_EQ (BandwrightAudioProcessor::getRecordingFile (SoundSource::PassThrough), juce::File());
}

TEST (Loader, RecordingPlaysFromItsStartLoopsAndIsResampled)
{
    TestSupport::ScopedTempHome home;
    // A quarter second of 100 Hz at 22.05 kHz; the host runs at 48 kHz.
    ASSERT_TRUE (TestSupport::writeWav (TestSupport::recordingsFolder().getChildFile ("drumscymbalsm57.wav"),
                                        sineFile (100.0, 22050.0, 0.25), 22050.0));

    ProcessorHarness h (48000.0, 480);
    h.processor.gameSettings.outputGain = 1.0f;
    h.processor.selectSource (SoundSource::DrumsCymbalSM57);
    EXPECT_TRUE (h.processor.isRecordingPlaying());

    // The silent host input fades out over the first block, the recording fades in over the
    // second from the file's start: the third block is the sine at its phase from there.
    h.process ({});
    h.process ({});
    auto& third = h.process ({});
    for (int i = 0; i < third.getNumSamples(); i += 7)
        ASSERT_NEAR (third.getSample (0, i), 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 100.0 * (480 + i) / 48000.0), 2.0e-3f) << i;

    // Two seconds later (eight passes of the file) it still plays a 100 Hz tone, so it loops
    // and was resampled to the host's rate (unresampled it would sound at about 218 Hz).
    int crossings = 0;
    float previous = 0.0f;
    float peak = 0.0f;
    for (int b = 0; b < 200; ++b)
    {
        auto& out = h.process ({});
        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            const auto s = out.getSample (0, i);
            if (b >= 100 && ((previous < 0.0f) != (s < 0.0f)))
                ++crossings;
            previous = s;
            peak = juce::jmax (peak, std::abs (s));
        }
    }
    EXPECT_GT (peak, 0.4f);
    EXPECT_NEAR (crossings, 200, 6); // one second: 100 cycles, two crossings each
}

TEST (Loader, BadRecordingsPlaySilenceAndAnotherSourceStillWorks)
{
    struct Case
    {
        const char* what;
        std::function<void (const juce::File&)> make;
    };
    const Case cases[] = {
        { "missing folder", [] (const juce::File&) {} },
        { "missing file", [] (const juce::File& f) { f.getParentDirectory().createDirectory(); } },
        { "zero-byte file", [] (const juce::File& f) { f.getParentDirectory().createDirectory(); f.create(); } },
        { "garbage", [] (const juce::File& f) {
              f.getParentDirectory().createDirectory();
              juce::MemoryBlock junk;
              juce::Random r (7);
              for (int i = 0; i < 5000; ++i)
                  junk.append (&i, 1);
              r.fillBitsRandomly (junk.getData(), junk.getSize());
              f.replaceWithData (junk.getData(), junk.getSize());
          } },
        { "header without data", [] (const juce::File& f) {
              TestSupport::writeWav (f, sineFile (100.0, 44100.0, 0.0), 44100.0);
          } },
        { "truncated", [] (const juce::File& f) {
              TestSupport::writeWav (f, sineFile (100.0, 44100.0, 0.5), 44100.0);
              juce::MemoryBlock whole;
              f.loadFileAsData (whole);
              f.replaceWithData (whole.getData(), 3000);
          } },
        { "directory", [] (const juce::File& f) { f.createDirectory(); } },
        // Headers no recording has: reading them would take time in proportion to what they claim.
        { "64 channels", [] (const juce::File& f) { writeSinePcm16 (f, 64, 44100, 4410); } },
        { "a rate of 4 MHz", [] (const juce::File& f) { writeSinePcm16 (f, 1, 4000000, 40000); } },
        { "a rate of 1 kHz", [] (const juce::File& f) { writeSinePcm16 (f, 1, 1000, 1000); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TestSupport::ScopedTempHome home;
        c.make (TestSupport::recordingsFolder().getChildFile ("piano1.wav"));

        ProcessorHarness h;
        ASSERT_NO_THROW (h.processor.selectSource (SoundSource::Piano1));
        const auto peak = peakOver (h, 1.0);
        if (juce::String (c.what) == "truncated")
        {
            EXPECT_LT (peak, 0.5f); // what survives plays; nothing else
        }
        else
        {
            EXPECT_EQ (peak, 0.0f);
            EXPECT_EQ (h.processor.getOutputLevelDb(), -100.0f);
        }

        // Choosing another source afterwards works.
        h.processor.selectSource (SoundSource::WhiteNoise);
        EXPECT_GT (peakOver (h, 0.1), 0.01f);
    }
}

TEST (Loader, NotFiniteSamplesOfAFloatFilePlayAsSilence)
{
    TestSupport::ScopedTempHome home;
    const auto file = home.folder().getChildFile ("float.wav");
    juce::AudioBuffer<float> audio (2, 4800);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            audio.setSample (ch, i, 0.25f * std::sin (0.05f * static_cast<float> (i)));
    audio.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
    audio.setSample (1, 200, std::numeric_limits<float>::infinity());
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), 48000.0, 2, 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()));
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    ASSERT_TRUE (reader->usesFloatingPointData);
    RecordingPlayer player;
    player.prepare (48000.0);
    ASSERT_TRUE (player.load (*reader, "float.wav"));
    player.startLatestRecording();

    juce::AudioBuffer<float> block (2, 512);
    float peak = 0.0f;
    for (int n = 0; n < 2; ++n)
    {
        player.render (block, 0, 512);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
            {
                ASSERT_TRUE (std::isfinite (block.getSample (ch, i))) << ch << " " << (n * 512 + i);
                peak = std::max (peak, std::abs (block.getSample (ch, i)));
            }
    }
    EXPECT_GT (peak, 0.2f); // the finite samples play
}

TEST (Loader, NoiseAndPassThroughLeaveTheTransportEmpty)
{
    TestSupport::ScopedTempHome home;
    ASSERT_TRUE (TestSupport::writeWav (TestSupport::recordingsFolder().getChildFile ("piano1.wav"), sineFile (200.0, 44100.0, 0.2), 44100.0));
    for (auto source : { SoundSource::PassThrough, SoundSource::WhiteNoise })
    {
        ProcessorHarness h;
        h.processor.selectSource (SoundSource::Piano1);
        ASSERT_TRUE (h.processor.isRecordingPlaying());
        h.processor.selectSource (source);
        EXPECT_FALSE (h.processor.isRecordingPlaying());
        EXPECT_FALSE (h.processor.hasRecording());
    }
}

TEST (Loader, RecordingKeepsPlayingAcrossReleaseAndPrepare)
{
    TestSupport::ScopedTempHome home;
    ASSERT_TRUE (TestSupport::writeWav (TestSupport::recordingsFolder().getChildFile ("piano1.wav"), sineFile (200.0, 44100.0, 0.2), 44100.0));
    ProcessorHarness h (44100.0, 512);
    h.processor.selectSource (SoundSource::Piano1);
    ASSERT_GT (peakOver (h, 0.2), 0.3f);

    // A host changing its rate: release, then prepare again at 96 kHz.
    h.processor.releaseResources();
    h.processor.setPlayConfigDetails (2, 2, 96000.0, 256);
    h.processor.prepareToPlay (96000.0, 256);
    h.sampleRate = 96000.0;
    h.blockSize = 256;
    EXPECT_GT (peakOver (h, 0.2), 0.3f);

    // And a paused transport stays silent until resumed.
    h.processor.setPaused (true);
    peakOver (h, 0.05);
    EXPECT_EQ (peakOver (h, 0.1), 0.0f);
}

TEST (Loader, PlaysFromMemoryAfterItsFileIsTruncatedInPlace)
{
    TestSupport::ScopedTempHome home;
    const auto file = TestSupport::recordingsFolder().getChildFile ("piano1.wav");
    // A loop that is not a pure tone, so a wrong offset or a dropped block shows.
    juce::AudioBuffer<float> audio (2, 11025);
    juce::Random r (11);
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        audio.setSample (0, i, 0.4f * (float) std::sin (0.031 * i) + 0.1f * (r.nextFloat() - 0.5f));
        audio.setSample (1, i, 0.3f * (float) std::sin (0.017 * i));
    }
    ASSERT_TRUE (TestSupport::writeWav (file, audio, 44100.0));

    // What the file holds, as 16-bit samples read back.
    juce::AudioBuffer<float> expected (2, audio.getNumSamples());
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        ASSERT_NE (reader, nullptr);
        ASSERT_TRUE (reader->read (&expected, 0, expected.getNumSamples(), 0, true, true));
    }

    ProcessorHarness h (44100.0, 441);
    h.processor.gameSettings.outputGain = 1.0f;
    h.processor.selectSource (SoundSource::Piano1);

    // Truncated in place: the open file stays the same file, now empty.
    ASSERT_EQ (::truncate (file.getFullPathName().toRawUTF8(), 0), 0);
    ASSERT_EQ (file.getSize(), 0);

    // Two and a half passes, every sample the file's own, across both seams (after the first
    // block, where the silent host input fades out, and the second, where the recording fades in).
    const auto length = expected.getNumSamples();
    float worst = 0.0f;
    juce::int64 played = 0;
    h.process ({});
    while (played < length * 5 / 2)
    {
        auto& out = h.process ({});
        for (int i = 0; i < out.getNumSamples(); ++i, ++played)
            for (int ch = 0; ch < 2 && played >= 441; ++ch)
                worst = juce::jmax (worst, std::abs (out.getSample (ch, i) - expected.getSample (ch, (int) (played % length))));
    }
    EXPECT_LT (worst, 1.0e-5f);
}

TEST (Loader, ConvertedLoopJoinsWithoutAStep)
{
    // A quarter second holding whole cycles of 100 Hz and 3 kHz: as a loop it is an endless sum
    // of two tones, and so must be its conversion, seam included. Up from 44.1 kHz, and down.
    const auto tones = [] (double t) { return 0.3 * std::sin (juce::MathConstants<double>::twoPi * 100.0 * t)
                                              + 0.2 * std::cos (juce::MathConstants<double>::twoPi * 3000.0 * t); };
    struct Case { double fileRate, rate; };
    for (auto [fileRate, rate] : { Case { 44100.0, 48000.0 }, Case { 44100.0, 96000.0 }, Case { 96000.0, 44100.0 } })
    {
        SCOPED_TRACE (juce::String (fileRate) + " Hz to " + juce::String (rate) + " Hz");
        TestSupport::ScopedTempHome home;
        juce::AudioBuffer<float> audio (1, (int) (fileRate / 4));
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (0, i, (float) tones (i / fileRate));
        ASSERT_TRUE (TestSupport::writeWav (TestSupport::recordingsFolder().getChildFile ("piano1.wav"), audio, fileRate));

        ProcessorHarness h (rate, 441);
        h.processor.gameSettings.outputGain = 1.0f;
        h.processor.selectSource (SoundSource::Piano1);
        const auto loopLength = h.processor.getRecordingLoopLength();
        ASSERT_EQ (loopLength, (int) (rate / 4));

        // The silent host input fades out for 10 ms first: the loop starts after that.
        const auto fade = (int) (rate / 100.0);
        std::vector<float> out;
        while ((int) out.size() < loopLength * 2 + 2 + fade)
        {
            auto& block = h.process ({});
            for (int i = 0; i < block.getNumSamples(); ++i)
                out.push_back (block.getSample (0, i));
        }
        out.erase (out.begin(), out.begin() + fade);

        // Near the seams as everywhere else, the output is the tones at the host's rate (after
        // the first 10 ms, where the recording fades in).
        float worstNearSeam = 0.0f, worstElsewhere = 0.0f;
        for (int n = (int) (rate / 100.0); n < (int) out.size(); ++n)
        {
            const auto error = std::abs (out[(size_t) n] - (float) tones (n / rate));
            const auto fromSeam = juce::jmin (n % loopLength, loopLength - n % loopLength);
            auto& worst = fromSeam < 64 ? worstNearSeam : worstElsewhere;
            worst = juce::jmax (worst, error);
        }
        EXPECT_LT (worstElsewhere, 2.0e-3f);
        EXPECT_LT (worstNearSeam, 2.0e-3f);

        // And the step from the last sample to the first is no larger than the signal's own steps.
        float largestStep = 0.0f;
        for (int n = (int) (rate / 100.0); n < loopLength; ++n)
            largestStep = juce::jmax (largestStep, std::abs (out[(size_t) n] - out[(size_t) n - 1]));
        for (int seam : { loopLength, 2 * loopLength })
            EXPECT_LE (std::abs (out[(size_t) seam] - out[(size_t) seam - 1]), largestStep * 1.01f) << "seam at " << seam;
    }
}

TEST (Loader, LongFilePlaysItsFirstPartAndTheLogSaysSo)
{
    // One copy of a recording may hold half the budget; a mono file one second longer than that
    // at the host's own rate plays its first part as the loop.
    TestSupport::ScopedTempHome home;
    const auto maxFrames = (int) (RecordingPlayer::memoryBudgetBytes / 2 / sizeof (float));
    juce::AudioBuffer<float> audio (1, maxFrames + 44100);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        audio.setSample (0, i, 0.25f * (float) std::sin (0.01 * i));
    ASSERT_TRUE (TestSupport::writeWav (TestSupport::recordingsFolder().getChildFile ("piano1.wav"), audio, 44100.0));
    audio.setSize (0, 0);

    ProcessorHarness h (44100.0, 441);
    h.processor.selectSource (SoundSource::Piano1);
    EXPECT_TRUE (h.processor.isRecordingPlaying());
    EXPECT_EQ (h.processor.getRecordingLoopLength(), maxFrames);
    EXPECT_GT (peakOver (h, 0.1), 0.1f);
    EXPECT_TRUE (LogManager::getInstance().getLogFile().loadFileAsString().contains (
        "Recording piano1.wav is longer than memory allows: playing its first 380.4 s"));
}

TEST (Loader, EveryRateChangeKeepsPitchLoopLengthAndPlace)
{
    // Left: a 441 Hz tone, for pitch. Right: one cycle of 1 Hz over the one-second loop, for the
    // place in the loop. The host changes rate without releasing, as hosts do.
    TestSupport::ScopedTempHome home;
    constexpr double fileRate = 44100.0;
    juce::AudioBuffer<float> audio (2, (int) fileRate);
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        audio.setSample (0, i, 0.4f * (float) std::sin (juce::MathConstants<double>::twoPi * 441.0 * i / fileRate));
        audio.setSample (1, i, 0.4f * (float) std::sin (juce::MathConstants<double>::twoPi * i / fileRate));
    }
    ASSERT_TRUE (TestSupport::writeWav (TestSupport::recordingsFolder().getChildFile ("piano1.wav"), audio, fileRate, 32));

    ProcessorHarness h (fileRate, 441);
    h.processor.gameSettings.outputGain = 1.0f;
    h.processor.selectSource (SoundSource::Piano1);
    double played = -0.01; // seconds into the loop, which starts after the silent input's 10 ms fade-out
    const auto playFor = [&] (double seconds)
    {
        const auto blocks = (int) std::lround (seconds * h.sampleRate / h.blockSize);
        std::vector<float> left;
        for (int b = 0; b < blocks; ++b)
        {
            auto& out = h.process ({});
            left.insert (left.end(), out.getReadPointer (0), out.getReadPointer (0) + out.getNumSamples());
        }
        played += (double) blocks * h.blockSize / h.sampleRate;
        return left;
    };
    playFor (0.3);

    for (double rate : { 96000.0, 48000.0, 22050.0, 44100.0 })
    {
        SCOPED_TRACE (juce::String (rate) + " Hz");
        h.processor.setPlayConfigDetails (2, 2, rate, 480);
        h.processor.prepareToPlay (rate, 480);
        h.sampleRate = rate;
        h.blockSize = 480;

        EXPECT_EQ (h.processor.getRecordingLoopLength(), (int) rate);

        // The loop goes on where it was: the right channel's slow cycle is at the same phase.
        auto& first = h.process ({});
        played += 480.0 / rate;
        EXPECT_NEAR (first.getSample (1, 0), 0.4f * (float) std::sin (juce::MathConstants<double>::twoPi * (played - 480.0 / rate)), 0.01f);

        // And at the same pitch: 441 Hz, two crossings a cycle.
        const auto left = playFor (0.5);
        int crossings = 0;
        for (size_t i = 1; i < left.size(); ++i)
            if ((left[i - 1] < 0.0f) != (left[i] < 0.0f))
                ++crossings;
        EXPECT_NEAR ((double) crossings / ((double) left.size() / rate) / 2.0, 441.0, 3.0);
    }
}

TEST (Loader, ConvertingDownLetsNothingAboveTheTargetsNyquistFoldBack)
{
    // A 96 kHz recording holding only tones the 44.1 kHz host cannot carry: whatever comes out
    // is fold-back.
    TestSupport::ScopedTempHome home;
    constexpr double fileRate = 96000.0;
    juce::AudioBuffer<float> audio (2, (int) fileRate / 2);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            audio.setSample (ch, i, 0.25f * (float) (std::sin (juce::MathConstants<double>::twoPi * 23000.0 * i / fileRate)
                                                     + std::sin (juce::MathConstants<double>::twoPi * 30000.0 * i / fileRate)));
    ASSERT_TRUE (TestSupport::writeWav (TestSupport::recordingsFolder().getChildFile ("piano1.wav"), audio, fileRate, 32));
    const auto inputRms = audio.getRMSLevel (0, 0, audio.getNumSamples());

    ProcessorHarness h (44100.0, 441);
    h.processor.gameSettings.outputGain = 1.0f;
    h.processor.selectSource (SoundSource::Piano1);
    h.run (0.1);
    double sum = 0.0;
    int count = 0;
    for (int b = 0; b < 100; ++b)
    {
        auto& out = h.process ({});
        for (int i = 0; i < out.getNumSamples(); ++i, ++count)
            sum += (double) out.getSample (0, i) * out.getSample (0, i);
    }
    const auto foldBackDb = 20.0 * std::log10 (std::sqrt (sum / count) / inputRms + 1.0e-30);
    EXPECT_LT (foldBackDb, -90.0);
}
