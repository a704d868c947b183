/*
 * Checks how the processor changes what is heard: switching between recordings, white noise and
 * the host's own input, or pausing, must fade the old sound out and the new one in, and a
 * recording loaded paused must stay silent until played. Each test drives a ProcessorHarness or a
 * bare processor block by block and compares output samples with an envelope or a level worked out
 * from the constants below. The last test checks which mono and stereo bus layouts are accepted,
 * and that each accepted one carries the boosted tone to every output channel.
 */
#include "support/ProcessorHarness.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using TestSupport::ProcessorHarness;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 480;
constexpr int fade = 480; // 10 ms at 48 kHz
constexpr float sineAmplitude = 0.4f;
// Half of EqVoice::whiteNoiseScale, taken as the loudest sample the noise source gives at an
// output gain of 1; the fade bounds for noise states use this figure.
constexpr float noiseAmplitude = EqVoice::whiteNoiseScale / 2.0f;

// 48000 samples of a 440 or 550 Hz sine hold exactly 440 or 550 cycles, so the last sample runs
// into the first with no jump when the file loops.
juce::AudioBuffer<float> toneLoop (double frequency, double phase)
{
    // One second of whole cycles: an endless tone as a loop.
    juce::AudioBuffer<float> audio (2, (int) rate);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            audio.setSample (ch, i, sineAmplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / rate + phase));
    return audio;
}
} // namespace

TEST (SourceChange, EveryChangeOfWhatIsHeardFadesOutAndIn)
{
    TestSupport::ScopedTempHome home;
    // The two loops differ in both frequency and phase (0 against 1 radian), so the output changes
    // at the moment of a switch and a hard cut would show up as a step.
    ASSERT_TRUE (TestSupport::writeWav (BandwrightAudioProcessor::getRecordingFile (SoundSource::Piano1), toneLoop (440.0, 0.0), rate, 32));
    ASSERT_TRUE (TestSupport::writeWav (BandwrightAudioProcessor::getRecordingFile (SoundSource::Drums1), toneLoop (550.0, 1.0), rate, 32));

    // The largest step the sources take on their own: the 550 Hz loop's.
    const auto ownStep = sineAmplitude * (float) (juce::MathConstants<double>::twoPi * 550.0 / rate);

    struct Action { SoundSource source; bool paused; };
    struct Case { const char* name; SoundSource from; std::vector<Action> actions; bool hostTone; };
    const Case cases[] = {
        { "recording to recording", SoundSource::Piano1, { { SoundSource::Drums1, false } }, false },
        { "recording to pass-through", SoundSource::Piano1, { { SoundSource::PassThrough, false } }, true },
        { "pass-through to recording", SoundSource::PassThrough, { { SoundSource::Piano1, false } }, true },
        { "pause and resume a recording", SoundSource::Piano1, { { SoundSource::Piano1, true }, { SoundSource::Piano1, false } }, false },
        { "a level's start: its recording loaded paused, then played", SoundSource::Piano1, { { SoundSource::Drums1, true }, { SoundSource::Drums1, false } }, false },
        { "recording to white noise", SoundSource::Piano1, { { SoundSource::WhiteNoise, false } }, false },
        { "white noise to recording", SoundSource::WhiteNoise, { { SoundSource::Drums1, false } }, false },
        { "pause and resume white noise", SoundSource::WhiteNoise, { { SoundSource::WhiteNoise, true }, { SoundSource::WhiteNoise, false } }, false },
        { "white noise to pass-through", SoundSource::WhiteNoise, { { SoundSource::PassThrough, false } }, true },
    };

    // How loud each state is at most: the bound the output must stay under while it fades.
    const auto amplitudeOf = [] (SoundSource source, bool paused, bool hostTone)
    {
        // Paused white noise is bounded like pass-through: the host's 330 Hz tone if there is one,
        // otherwise silence.
        if (source == SoundSource::PassThrough || (source == SoundSource::WhiteNoise && paused))
            return hostTone ? sineAmplitude : 0.0f;
        if (paused)
            return 0.0f;
        return source == SoundSource::WhiteNoise ? noiseAmplitude : sineAmplitude;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness h (rate, block);
        h.processor.gameSettings.outputGain = 1.0f;
        h.processor.selectSource (c.from);
        // With no host tone the harness gets an empty function. The 0.1 s run lets the first
        // source settle before any command.
        const auto host = c.hostTone ? h.sine (330.0, sineAmplitude) : std::function<float (int, juce::int64)> {};
        h.run (0.1, host);

        std::vector<float> out;
        std::vector<float> bound;
        auto amplitude = amplitudeOf (c.from, false, c.hostTone);
        const auto involvesNoise = c.from == SoundSource::WhiteNoise || c.actions.front().source == SoundSource::WhiteNoise;
        for (const auto& action : c.actions)
        {
            // The command takes effect at the next block: the old state fades out (when it is
            // heard at all), then the new one fades in.
            h.processor.selectSource (action.source, action.paused);
            const auto next = amplitudeOf (action.source, action.paused, c.hostTone);
            // A silent old state is given no fade-out, so the new state's fade-in starts at the
            // first sample after the command.
            const auto fadeOut = amplitude > 0.0f ? fade : 0;
            const auto start = out.size();
            // 20 blocks are 9600 samples, or 200 ms: enough to cover a 480-sample fade-out and a
            // 480-sample fade-in with room to spare.
            for (int b = 0; b < 20; ++b)
            {
                auto& result = h.process (host);
                for (int i = 0; i < block; ++i)
                {
                    const auto k = (int) (out.size() - start);
                    float limit = next;
                    // A linear envelope. Fading out from 0.4, sample k = 240 is bounded by 0.4 ×
                    // (1 − 240/480) = 0.2. The fade-in uses k − fadeOut + 1, so its first sample
                    // may reach next/480 and its last sample reaches the full level.
                    if (k < fadeOut)
                        limit = amplitude * (1.0f - (float) k / fade);
                    else if (k < fadeOut + fade)
                        limit = next * (float) (k - fadeOut + 1) / fade;
                    bound.push_back (limit);
                    out.push_back (result.getSample (1, i)); // the right channel: the left has its own tests
                }
            }
            // The next action's fade-out starts from the level this state reached.
            amplitude = next;

            // The new state really plays, at its own level, once its fade is over.
            float peak = 0.0f;
            // Only the last block, 10 ms at the end of the 200 ms, is checked, so the fade-in is
            // long over.
            for (auto k = out.size() - 480; k < out.size(); ++k)
                peak = juce::jmax (peak, std::abs (out[k]));
            if (next > 0.0f)
                EXPECT_GT (peak, 0.5f * next);
            else
                EXPECT_EQ (peak, 0.0f);
        }

        // The 1e-3 margin allows for rounding against the exact linear bound.
        for (size_t k = 0; k < out.size(); ++k)
            ASSERT_LE (std::abs (out[k]), bound[k] + 1.0e-3f) << "sample " << k << " after the first command";

        // Between tones, a click shows as a step larger than the tones' own.
        if (! involvesNoise)
        {
            // Noise cases are skipped, because noise jumps by large random steps from sample to
            // sample. Each case's noise is either its starting source or its first action's
            // source.
            float largest = 0.0f;
            for (size_t k = 1; k < out.size(); ++k)
                largest = juce::jmax (largest, std::abs (out[k] - out[k - 1]));
            // A 0.4 sine at 550 Hz moves at most about 0.4 × 2π × 550 / 48000 ≈ 0.0288 per sample.
            // A fade adds at most 0.4/480 ≈ 0.00083 per sample on top of that, so any larger step
            // is a click.
            EXPECT_LE (largest, ownStep * 1.05f + sineAmplitude / fade);
        }
    }
}

TEST (SourceChange, RecordingLoadedPausedStaysSilentUntilPlayed)
{
    TestSupport::ScopedTempHome home;
    ASSERT_TRUE (TestSupport::writeWav (BandwrightAudioProcessor::getRecordingFile (SoundSource::Drums1), toneLoop (550.0, 0.0), rate, 32));

    ProcessorHarness h (rate, block);
    h.processor.gameSettings.outputGain = 1.0f;
    h.processor.selectSource (SoundSource::Drums1, true);
    EXPECT_FALSE (h.processor.isRecordingPlaying());
    // Loading paused sets the shared isPaused flag in gameSettings as well as keeping the
    // recording stopped.
    EXPECT_TRUE (h.processor.gameSettings.isPaused.load());
    // getMagnitude(0, block) covers every channel, so each of these 20 blocks must be exactly
    // silent on all of them.
    for (int b = 0; b < 20; ++b)
        ASSERT_EQ (h.process ({}).getMagnitude (0, block), 0.0f) << "block " << b;

    // Played, it starts from its start: the first samples are the loop's first, faded in.
    h.processor.setPaused (false);
    auto& first = h.process ({});
    // Each sample should be the loop's sample i from phase 0, scaled by the fade-in gain i/480.
    // Every 17th sample is checked.
    for (int i = 1; i < block; i += 17)
        ASSERT_NEAR (first.getSample (0, i), (float) i / fade * sineAmplitude * (float) std::sin (juce::MathConstants<double>::twoPi * 550.0 * i / rate), 2.0e-3f) << i;
}

TEST (SourceChange, ServesEveryMonoAndStereoLayoutAndRefusesTheRest)
{
    using Set = juce::AudioChannelSet;
    struct Case { const char* name; Set in, out; bool accepted; };
    const Case cases[] = {
        { "stereo in, stereo out", Set::stereo(), Set::stereo(), true },
        { "mono in, mono out", Set::mono(), Set::mono(), true },
        { "mono in, stereo out", Set::mono(), Set::stereo(), true },
        { "stereo in, mono out", Set::stereo(), Set::mono(), true },
        { "5.1 in, 5.1 out", Set::create5point1(), Set::create5point1(), false },
        { "stereo in, quadraphonic out", Set::stereo(), Set::quadraphonic(), false },
        { "LCR in, stereo out", Set::createLCR(), Set::stereo(), false },
        { "no input, stereo out", Set::disabled(), Set::stereo(), false },
        { "stereo in, no output", Set::stereo(), Set::disabled(), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BandwrightAudioProcessor processor;
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        // The check and the actual layout change must agree. Refused layouts are not processed any
        // further.
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted);
        EXPECT_EQ (processor.setBusesLayout (layout), c.accepted);
        if (! c.accepted)
            continue;

        // The question (+12 dB at 1 kHz) on a 1 kHz tone in every input channel: every output
        // channel carries it, boosted.
        const auto ins = c.in.size(), outs = c.out.size();
        processor.prepareToPlay (rate, block);
        processor.gameSettings.outputGain = 1.0f;
        processor.rampTo (12.0f, 1000.0f);
        // The buffer must hold the larger of the input and output channel counts, because
        // processBlock reads the inputs from, and writes the outputs to, the same channels.
        juce::AudioBuffer<float> buffer (juce::jmax (ins, outs), block);
        juce::MidiBuffer midi;
        // n keeps counting across blocks, so the input stays one continuous tone with no phase
        // jump between blocks.
        juce::int64 n = 0;
        // 40 blocks are 0.4 s, giving the ramp to +12 dB time to finish before the last block is
        // measured.
        for (int b = 0; b < 40; ++b)
        {
            buffer.clear();
            for (int ch = 0; ch < ins; ++ch)
                for (int i = 0; i < block; ++i)
                    buffer.setSample (ch, i, 0.1f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (double) (n + i) / rate));
            n += block;
            processor.processBlock (buffer, midi);
        }
        // A 0.1-amplitude sine has an RMS of 0.1/√2 ≈ 0.0707, which is about −23.0 dB. Boosted by
        // 12 dB, it should read about −11.0 dB, within 0.1 dB.
        for (int ch = 0; ch < outs; ++ch)
            EXPECT_NEAR (juce::Decibels::gainToDecibels (buffer.getRMSLevel (ch, 0, block)),
                         juce::Decibels::gainToDecibels (0.1f / std::sqrt (2.0f)) + 12.0f, 0.1)
                << "output channel " << ch;
    }
}
