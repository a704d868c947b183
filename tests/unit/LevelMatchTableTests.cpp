// The goal of level matching, through the real processor: with it on, every question of every
// band, gain and Q the game can ask is as loud as BYPASS (BS.1770 integrated loudness, measured
// by libebur128) within 0.5 LU, for white noise, pink noise from the host, the full mix and one
// recording of each instrument group. ctest runs it with the rendered recordings
// (BANDWRIGHT_RECORDINGS_DIR, tests/scripts/recordings.cmake); without them the recordings' rows fail.

#include "support/ProcessorHarness.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

juce::File renderedFolder()
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("BANDWRIGHT_RECORDINGS_DIR", {});
    return path.isEmpty() ? juce::File() : juce::File (path);
}

/** Stereo pink noise (Paul Kellet's filter over white noise), as a host would feed it. */
juce::AudioBuffer<float> pinkNoise (double seconds, juce::int64 seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> audio (2, (int) (rate * seconds));
    for (int ch = 0; ch < 2; ++ch)
    {
        double b0 = 0, b1 = 0, b2 = 0;
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const double white = random.nextFloat() - 0.5;
            b0 = 0.99765 * b0 + white * 0.0990460;
            b1 = 0.96300 * b1 + white * 0.2965164;
            b2 = 0.57000 * b2 + white * 1.0526913;
            audio.setSample (ch, i, (float) (0.25 * (b0 + b1 + b2 + white * 0.1848)));
        }
    }
    return audio;
}

struct Source
{
    const char* name;
    SoundSource source;
};

/** BS.1770 integrated loudness of one period of a repeating sound, measured as it repeats: the
    first 300 ms follow the end again, so every moment lies in as many 400-ms gating blocks as
    any other, wherever the render began in the loop. */
double loopLoudness (const juce::AudioBuffer<float>& period)
{
    const auto wrap = juce::jmin (period.getNumSamples(), (int) (0.3 * rate));
    juce::AudioBuffer<float> cyclic (2, period.getNumSamples() + wrap);
    for (int ch = 0; ch < 2; ++ch)
    {
        cyclic.copyFrom (ch, 0, period, ch, 0, period.getNumSamples());
        cyclic.copyFrom (ch, period.getNumSamples(), period, ch, 0, wrap);
    }
    return TestSupport::integratedLoudness (cyclic, rate);
}

/** Renders through the processor: `seconds` of output (the host input comes from `input`, looped). */
juce::AudioBuffer<float> render (TestSupport::ProcessorHarness& h, int frames, const juce::AudioBuffer<float>* input)
{
    juce::AudioBuffer<float> out (2, frames);
    for (int done = 0; done < frames; done += blockSize)
    {
        const auto n = juce::jmin (blockSize, frames - done);
        auto& block = h.process ([input] (int ch, juce::int64 i) {
            return input != nullptr ? input->getSample (ch, (int) (i % input->getNumSamples())) : 0.0f;
        }, n);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, done, block, ch, 0, n);
    }
    return out;
}
} // namespace

TEST (RecordingsLevelMatch, EveryQuestionIsAsLoudAsBypass)
{
    const auto rendered = renderedFolder();
    TestSupport::ScopedTempHome home;
    if (rendered != juce::File())
    {
        ASSERT_TRUE (TestSupport::recordingsFolder().createDirectory());
        for (auto value : { SoundSource::FullMix1, SoundSource::AcGtrStrumSoyuz, SoundSource::DrumsBasicGefell, SoundSource::BassPluckDI, SoundSource::CelloLegatoGefell, SoundSource::VoiceGefell })
        {
            const auto name = BandwrightAudioProcessor::getRecordingFileName ((int) value);
            ASSERT_TRUE (rendered.getChildFile (name).createSymbolicLink (TestSupport::recordingsFolder().getChildFile (name), false));
        }
    }

    const Source sources[] = { { "white noise", SoundSource::WhiteNoise }, { "pink noise (host)", SoundSource::PassThrough }, { "full mix", SoundSource::FullMix1 },
                               { "acoustic guitar", SoundSource::AcGtrStrumSoyuz }, { "drums", SoundSource::DrumsBasicGefell }, { "bass", SoundSource::BassPluckDI },
                               { "cello", SoundSource::CelloLegatoGefell }, { "voice", SoundSource::VoiceGefell } };
    const auto bands = GameSettings().frequencyLists[2];
    const float gains[] = { -12.0f, -9.0f, -6.0f, -3.0f, 3.0f, 6.0f, 9.0f, 12.0f };
    const auto pink = pinkNoise (4.0, 5);

    std::cout << "worst |loudness(QUESTION) - loudness(BYPASS)| per source, in LU:\n";
    for (const auto& s : sources)
    {
        SCOPED_TRACE (s.name);
        const bool isRecording = s.source != SoundSource::WhiteNoise && s.source != SoundSource::PassThrough;
        if (isRecording && rendered == juce::File())
        {
            ADD_FAILURE() << "BANDWRIGHT_RECORDINGS_DIR is not set: render the recordings to run these rows";
            continue;
        }

        TestSupport::ProcessorHarness h (rate, blockSize);
        h.processor.gameSettings.outputGain = 1.0f;
        h.processor.gameSettings.levelMatch = true;
        h.processor.selectSource (s.source);
        const auto* input = s.source == SoundSource::PassThrough ? &pink : nullptr;

        // Noise is stationary: 4 s measure it (the host's pink noise is a 4-s loop). A recording
        // is measured over one whole loop, so every case hears the same music.
        const auto frames = isRecording ? h.processor.getRecordingLoopLength() : (int) (4.0 * rate);
        ASSERT_GE (frames, (int) (4.0 * rate));

        if (s.source == SoundSource::PassThrough)
        {
            // The host's audio is known only after listening: half a minute of it, at a pace
            // the analysis keeps up with (faster than real time, the FIFO would drop some).
            for (int second = 0; second < 30; ++second)
            {
                render (h, (int) rate, input);
                ASSERT_TRUE (h.processor.getLevelMatch().getHostEstimate().waitUntilAnalysed (10000));
            }
        }

        render (h, (int) (0.5 * rate), input);
        const auto bypass = loopLoudness (render (h, frames, input));
        ASSERT_TRUE (std::isfinite (bypass));

        double worstOn = 0.0, worstOff = 0.0;
        juce::String worstOnCase, worstOffCase;
        for (auto band : bands)
        {
            for (auto gain : gains)
            {
                h.processor.rampTo (gain, (float) band);
                render (h, (int) (0.3 * rate), input); // the ramp, and the filter settling
                const auto on = loopLoudness (render (h, frames, input)) - bypass;
                // Off is the same render without the compensating gain (loudness follows a gain exactly).
                const auto off = on - h.processor.getVoice().getCompensationDb();
                EXPECT_LE (std::abs (on), 0.5) << gain << " dB at " << band << " Hz";
                const auto label = juce::String (gain, 0) + " dB at " + juce::String (band) + " Hz";
                if (std::abs (on) > std::abs (worstOn)) { worstOn = on; worstOnCase = label; }
                if (std::abs (off) > std::abs (worstOff)) { worstOff = off; worstOffCase = label; }
            }
        }
        std::cout << "  " << s.name << ": on " << juce::String (worstOn, 2) << " (" << worstOnCase << "), off "
                  << juce::String (worstOff, 2) << " (" << worstOffCase << ")\n";
    }
}
