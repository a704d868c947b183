#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

using TestSupport::ProcessorHarness;

namespace
{
double expectedDb (float gain) { return (double) gain; }

/** Runs an EQ voice over silence the way the audio thread does, block by block. */
struct VoiceRunner
{
    VoiceRunner (double rate, int preparedBlock) : sampleRate (rate), buffer (2, 8192)
    {
        voice.prepare (rate, preparedBlock);
    }

    void process (int numSamples)
    {
        buffer.clear();
        voice.process (buffer, 0, numSamples);
    }

    void run (double seconds, int block = 480)
    {
        for (auto left = (juce::int64) std::llround (seconds * sampleRate); left > 0; left -= block)
            process ((int) juce::jmin ((juce::int64) block, left));
    }

    EqVoice voice;
    double sampleRate;
    juce::AudioBuffer<float> buffer;
};
} // namespace

TEST (SignalPath, FreshProcessorPassesInputTimesOutputGain)
{
    ProcessorHarness h;
    auto input = h.sine (1000.0); // whole cycles per block, so the block's RMS is the sine's
    h.run (0.3, input);
    const auto start = h.position;
    auto& out = h.process (input);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_NEAR (out.getSample (ch, i), 0.8f * input (ch, start + i), 1.0e-5f);

    // A 0.5 amplitude sine times 0.8 has an RMS of 0.4 / sqrt 2.
    EXPECT_NEAR (h.processor.getOutputLevelDb(), 20.0 * std::log10 (0.4 / std::sqrt (2.0)), 0.05);
}

TEST (SignalPath, FinishedRampAppliesTheQuestionGainOnlyAroundItsFrequency)
{
    struct Case { float gain; double frequency; };
    const Case cases[] = { { 12.0f, 2000.0 }, { -12.0f, 2000.0 }, { 9.0f, 125.0 }, { -6.0f, 8000.0 }, { 3.0f, 1000.0 }, { -3.0f, 250.0 } };

    for (auto c : cases)
    {
        SCOPED_TRACE (juce::String (c.gain) + " dB at " + juce::String (c.frequency) + " Hz");
        ProcessorHarness h;
        h.processor.gameSettings.outputGain = 1.0f;
        h.processor.rampTo (c.gain, (float) c.frequency);
        h.run (0.3);
        // Both ears hear the question.
        for (int channel : { 0, 1 })
        {
            SCOPED_TRACE (channel == 0 ? "left" : "right");
            EXPECT_NEAR (h.measureGainDb (c.frequency, 0.5, channel), expectedDb (c.gain), 0.1);
            // Two octaves away the Q 2 peak leaves the signal nearly untouched.
            EXPECT_NEAR (h.measureGainDb (c.frequency * 4.0, 0.5, channel), 0.0, std::abs (c.gain) * 0.1);
            EXPECT_NEAR (h.measureGainDb (c.frequency / 4.0, 0.5, channel), 0.0, std::abs (c.gain) * 0.1);
        }
    }
}

TEST (SignalPath, OutputGainScalesAndSilences)
{
    for (float g : { 0.0f, 0.5f, 1.0f })
    {
        ProcessorHarness h;
        h.processor.gameSettings.outputGain = g;
        auto input = h.sine (1000.0);
        h.run (0.1, input);
        const auto start = h.position;
        auto& out = h.process (input);
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_NEAR (out.getSample (0, i), g * input (0, start + i), 1.0e-5f);
        if (g <= 0.0f)
        {
            EXPECT_EQ (h.processor.getOutputLevelDb(), -100.0f);
        }
    }
}

TEST (SignalPath, RampTimelineFadesOutSwitchesAtMidpointAndFadesIn)
{
    // 480 samples at 48 kHz: each block advances the ramp by 10 ms.
    VoiceRunner r (48000.0, 480);
    auto& v = r.voice;

    v.rampTo (12.0f, 2000.0f);
    struct Point { int blocks; float gain; float frequency; };
    // From flat: nothing to fade out, the centre moves after 0.1 s, then +12 dB by 0.2 s.
    int done = 0;
    for (auto pt : { Point { 5, 0.0f, 125.0f }, Point { 12, 2.4f, 2000.0f }, Point { 15, 6.0f, 2000.0f }, Point { 20, 12.0f, 2000.0f }, Point { 30, 12.0f, 2000.0f } })
    {
        for (; done < pt.blocks; ++done)
            r.process (480);
        EXPECT_NEAR (v.getGainDb(), pt.gain, 5.0e-3f) << "after " << pt.blocks << " blocks";
        EXPECT_EQ (v.getFrequency(), pt.frequency) << "after " << pt.blocks << " blocks";
    }

    // Question heard, then the response at 1000 Hz: 2000 Hz falls to flat, then 1000 Hz rises.
    v.rampTo (12.0f, 1000.0f);
    done = 0;
    for (auto pt : { Point { 3, 8.4f, 2000.0f }, Point { 5, 6.0f, 2000.0f }, Point { 9, 1.2f, 2000.0f }, Point { 12, 2.4f, 1000.0f }, Point { 20, 12.0f, 1000.0f } })
    {
        for (; done < pt.blocks; ++done)
            r.process (480);
        EXPECT_NEAR (v.getGainDb(), pt.gain, 5.0e-3f) << "after " << pt.blocks << " blocks";
        EXPECT_EQ (v.getFrequency(), pt.frequency) << "after " << pt.blocks << " blocks";
    }
}

TEST (SignalPath, SwitchInTheMiddleOfAFadeOutStartsFromTheGainReached)
{
    VoiceRunner r (48000.0, 480);
    auto& v = r.voice;
    v.rampTo (12.0f, 2000.0f);
    r.run (0.3);
    v.rampToFlat();
    for (int i = 0; i < 5; ++i)
        r.process (480);
    ASSERT_NEAR (v.getGainDb(), 6.0f, 1.0e-3f);

    v.rampTo (-12.0f, 500.0f);
    r.process (480);
    // One block into the new fade-out: 6 dB x (1 - 2 x 0.05), no jump, same centre.
    EXPECT_NEAR (v.getGainDb(), 5.4f, 1.0e-3f);
    EXPECT_EQ (v.getFrequency(), 2000.0f);
    r.run (0.2);
    EXPECT_NEAR (v.getGainDb(), -12.0f, 5.0e-3f);
    EXPECT_EQ (v.getFrequency(), 500.0f);
}

TEST (SignalPath, FlatAfterRampToFlatIsTransparent)
{
    ProcessorHarness h;
    auto& p = h.processor;
    p.rampTo (12.0f, 2000.0f);
    h.run (0.3, h.sine (2000.0));
    p.rampToFlat();
    auto input = h.sine (2000.0);
    h.run (0.5, input);
    const auto start = h.position;
    auto& out = h.process (input);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_NEAR (out.getSample (ch, i), input (ch, start + i) * 0.8f, 1.0e-6f);
}

TEST (SignalPath, WhiteNoiseIsZeroMeanAndKeepsItsSpread)
{
    ProcessorHarness h (48000.0, 512);
    h.processor.selectSource (SoundSource::WhiteNoise);
    h.processor.gameSettings.outputGain = 1.0f;
    double sum = 0.0, sumSquares = 0.0;
    float lo = 1.0f, hi = -1.0f;
    juce::int64 count = 0;
    for (int b = 0; b < 200; ++b)
    {
        auto& out = h.process ({});
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
            {
                const auto s = out.getSample (ch, i);
                sum += s;
                sumSquares += (double) s * s;
                lo = juce::jmin (lo, s);
                hi = juce::jmax (hi, s);
                ++count;
            }
    }
    const auto mean = sum / (double) count;
    const auto rms = std::sqrt (sumSquares / (double) count);
    EXPECT_NEAR (mean, 0.0, 0.002);
    EXPECT_NEAR (rms, 0.2 / std::sqrt (3.0), 0.002); // uniform over a 0.4 wide interval
    EXPECT_GE (lo, -0.2001f);
    EXPECT_LT (hi, 0.2001f);
    // One 512-sample block measures the level within about 0.2 dB (one standard deviation).
    EXPECT_NEAR (h.processor.getOutputLevelDb(), 20.0 * std::log10 (0.2 / std::sqrt (3.0)), 1.2);
}

TEST (SignalPath, PausedNoiseFadesToTheHostInputUntouchedAndHoldsTheMeter)
{
    ProcessorHarness h;
    h.processor.selectSource (SoundSource::WhiteNoise);
    h.run (0.1);
    ASSERT_GT (h.processor.getOutputLevelDb(), -40.0f);

    // The noise fades out and the host's audio fades in, 10 ms each; then the input passes as
    // it came, and the meter holds the last figure it measured.
    h.processor.setPaused (true);
    auto input = h.sine (300.0, 0.1f);
    h.run (0.03, input);
    const auto levelHeld = h.processor.getOutputLevelDb();
    const auto start = h.position;
    auto& out = h.process (input);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_EQ (out.getSample (ch, i), input (ch, start + i));
    EXPECT_EQ (h.processor.getOutputLevelDb(), levelHeld);
}

TEST (SignalPath, MonoBufferGetsNoiseOnChannelZeroOnly)
{
    ProcessorHarness h (48000.0, 256, 1);
    h.processor.selectSource (SoundSource::WhiteNoise);
    h.run (0.05); // past the fades
    auto& out = h.process ({});
    ASSERT_EQ (out.getNumChannels(), 1);
    float peak = 0.0f;
    for (int i = 0; i < out.getNumSamples(); ++i)
        peak = juce::jmax (peak, std::abs (out.getSample (0, i)));
    EXPECT_GT (peak, 0.0f);
    EXPECT_GT (h.processor.getOutputLevelDb(), -40.0f);
}

TEST (SignalPath, MeterReadsTheFloorForSilenceAndKeepsItsFigureOverEmptyBlocks)
{
    ProcessorHarness h;
    h.run (0.05);
    EXPECT_EQ (h.processor.getOutputLevelDb(), -100.0f);

    h.run (0.05, h.sine (1000.0));
    const auto level = h.processor.getOutputLevelDb();
    ASSERT_GT (level, -100.0f);
    // A call without samples measured nothing: the meter keeps what it showed.
    h.process ({}, 0);
    EXPECT_EQ (h.processor.getOutputLevelDb(), level);
}

TEST (SignalPath, GainFactorsFollowTheDecibelTable)
{
    // +-3, 6, 9 and 12 dB are 10^(+-0.15 ... 0.6) in amplitude at the centre frequency.
    for (float g : { 3.0f, -3.0f, 6.0f, -6.0f, 9.0f, -9.0f, 12.0f, -12.0f })
    {
        ProcessorHarness h;
        h.processor.gameSettings.outputGain = 1.0f;
        h.processor.rampTo (g, 1000.0f);
        h.run (0.3);
        const auto ratio = std::pow (10.0, h.measureGainDb (1000.0) / 20.0);
        EXPECT_NEAR (ratio, std::pow (10.0, g / 20.0), 0.012 * std::pow (10.0, g / 20.0)) << g << " dB";
    }
}

TEST (SignalPath, OutputIsCleanAtEveryRateAndBlockSize)
{
    for (double rate : { 22050.0, 44100.0, 48000.0, 96000.0 })
        for (int block : { 64, 1024 })
        {
            ProcessorHarness h (rate, block);
            h.processor.selectSource (SoundSource::WhiteNoise);
            h.processor.rampTo (12.0f, 16000.0f); // above a 22.05 kHz host's Nyquist: must stay stable
            h.run (0.5);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < h.buffer.getNumSamples(); ++i)
                {
                    const auto s = h.buffer.getSample (ch, i);
                    ASSERT_TRUE (std::isfinite (s) && std::abs (s) < 4.0f) << rate << " Hz, block " << block;
                }
        }
}
