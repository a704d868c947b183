// Level matching: the loudness meter it trusts, the compensation it computes and the running
// estimate of the host's audio. The goal table through the real processor is in
// LevelMatchTableTests.cpp.

#include "audio/HostSpectrumEstimator.h"
#include "audio/LoudnessCompensation.h"
#include "support/ProcessorHarness.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

juce::AudioBuffer<float> sine (double rate, double seconds, double frequency, float peak, bool bothChannels)
{
    juce::AudioBuffer<float> audio (2, (int) (rate * seconds));
    audio.clear();
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        const auto v = peak * (float) std::sin (twoPi * frequency * i / rate);
        audio.setSample (0, i, v);
        if (bothChannels)
            audio.setSample (1, i, v);
    }
    return audio;
}

/** Pink noise (−3 dB an octave) from white noise through Paul Kellet's economy filter. */
juce::AudioBuffer<float> pinkNoise (double rate, double seconds, juce::int64 seed)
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

/** The audio through the voice's own peak filter (float cookbook coefficients), then a gain. */
juce::AudioBuffer<float> throughPeak (const juce::AudioBuffer<float>& audio, double rate, float centre, float gainDb, float q, float extraDb)
{
    juce::AudioBuffer<float> out (audio);
    for (int ch = 0; ch < out.getNumChannels(); ++ch)
    {
        juce::dsp::IIR::Filter<float> filter (juce::dsp::IIR::Coefficients<float>::makePeakFilter (rate, centre, q, juce::Decibels::decibelsToGain (gainDb)));
        auto* data = out.getWritePointer (ch);
        for (int i = 0; i < out.getNumSamples(); ++i)
            data[i] = filter.processSample (data[i]);
    }
    out.applyGain (juce::Decibels::decibelsToGain (extraDb));
    return out;
}
} // namespace

TEST (LevelMatch, Libebur128ReadsTheStandardsReferenceSine)
{
    // BS.1770: a 997 Hz sine at −23 dBFS peak reads −23.0 LUFS in both channels of a stereo
    // pair and −26.0 in one of them. A packaging change that broke the meter fails here first.
    for (const double rate : { 44100.0, 48000.0 })
    {
        const auto peak = (float) juce::Decibels::decibelsToGain (-23.0);
        EXPECT_NEAR (TestSupport::integratedLoudness (sine (rate, 5.0, 997.0, peak, true), rate), -23.0, 0.05) << rate;
        EXPECT_NEAR (TestSupport::integratedLoudness (sine (rate, 5.0, 997.0, peak, false), rate), -26.0, 0.05) << rate;
    }
}

TEST (LevelMatch, KWeightingIsTheStandardsFilterAt48kHz)
{
    // The coefficients BS.1770 tabulates for 48 kHz.
    const std::array<double, 5> shelf { 1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585 };
    const std::array<double, 5> highPass { 1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621 };
    const auto k = LoudnessCompensation::kWeightingCoefficients (48000.0);
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_NEAR (k[0][i], shelf[i], 1.0e-8) << i;
        EXPECT_NEAR (k[1][i], highPass[i], 1.0e-8) << i;
    }
    // About +4 dB at the top, 0 dB in the middle, falling away below 40 Hz.
    EXPECT_NEAR (10.0 * std::log10 (LoudnessCompensation::kWeightingPower (10000.0, 48000.0)), 4.0, 0.3);
    EXPECT_NEAR (10.0 * std::log10 (LoudnessCompensation::kWeightingPower (500.0, 48000.0)), 0.0, 0.3);
    EXPECT_LT (10.0 * std::log10 (LoudnessCompensation::kWeightingPower (20.0, 48000.0)), -10.0);
}

TEST (LevelMatch, RecordingSpectrumFindsTonesWhereTheyAre)
{
    // A bass line's partials near a low bell: the compensation must know on which side of the
    // bell's skirt each partial sits, or a +12 dB bell at 63 Hz is misjudged by decibels.
    constexpr double rate = 44100.0;
    juce::AudioBuffer<float> loop (2, (int) (rate * 3.0));
    juce::Random random (7);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < loop.getNumSamples(); ++i)
            loop.setSample (ch, i, (float) (0.3 * std::sin (twoPi * 55.0 * i / rate) + 0.2 * std::sin (twoPi * 110.0 * i / rate + ch)
                                            + 0.05 * std::sin (twoPi * 3000.0 * i / rate) + 0.01 * (random.nextFloat() - 0.5)));

    const LoudnessCompensation compensation (LongTermSpectrum::ofRecording (loop, loop.getNumSamples(), rate), rate);
    const auto dry = TestSupport::integratedLoudness (loop, rate);

    struct Case { float centre, gain, q; };
    for (auto c : { Case { 63.0f, 12.0f, 2.0f }, Case { 63.0f, -12.0f, 1.0f }, Case { 125.0f, -12.0f, 2.0f },
                    Case { 100.0f, 9.0f, 2.0f }, Case { 3150.0f, 12.0f, 1.0f } })
    {
        SCOPED_TRACE (juce::String (c.gain) + " dB at " + juce::String (c.centre) + " Hz, Q " + juce::String (c.q));
        const auto gain = compensation.gainDb (c.centre, c.gain, c.q);
        const auto uncompensated = TestSupport::integratedLoudness (throughPeak (loop, rate, c.centre, c.gain, c.q, 0.0f), rate);
        const auto compensated = TestSupport::integratedLoudness (throughPeak (loop, rate, c.centre, c.gain, c.q, gain), rate);
        EXPECT_GT (std::abs (uncompensated - dry), 1.0); // a case where matching matters
        EXPECT_NEAR (compensated, dry, 0.1);
    }
}

TEST (LevelMatch, HostEstimateFollowsTheMusicSlowlyAndIgnoresSilence)
{
    constexpr double rate = 48000.0;
    HostSpectrumEstimator estimator;
    estimator.prepare (rate);
    EXPECT_TRUE (estimator.getEstimate().isSilent());

    auto feed = [&] (const juce::AudioBuffer<float>& audio)
    {
        for (int start = 0; start < audio.getNumSamples(); start += 512)
        {
            const auto n = juce::jmin (512, audio.getNumSamples() - start);
            estimator.push (audio, start, n);
            if (start % 48000 == 0)
            {
                ASSERT_TRUE (estimator.waitUntilAnalysed (5000));
            }
        }
        ASSERT_TRUE (estimator.waitUntilAnalysed (5000));
    };
    auto lowBell = [&] { return LoudnessCompensation (estimator.getEstimate(), rate).gainDb (125.0f, 12.0f, 2.0f); };

    // Pink noise for 30 s: the estimate matches what the whole of it computes to.
    const auto pink = pinkNoise (rate, 30.0, 11);
    feed (pink);
    const LoudnessCompensation whole (LongTermSpectrum::ofRecording (pink, pink.getNumSamples(), rate), rate);
    for (float centre : { 63.0f, 1000.0f, 8000.0f })
        EXPECT_NEAR (LoudnessCompensation (estimator.getEstimate(), rate).gainDb (centre, 12.0f, 2.0f), whole.gainDb (centre, 12.0f, 2.0f), 0.15) << centre;

    // A stopped transport (silence) and a quiet tail far below the music pass the gates unheard
    // (but for the few windows that still hold the music's end).
    const auto settled = lowBell();
    const auto gated = estimator.getGatedSeconds();
    juce::AudioBuffer<float> silence (2, (int) (rate * 10.0));
    silence.clear();
    feed (silence);
    auto quiet = pinkNoise (rate, 5.0, 12);
    quiet.applyGain (juce::Decibels::decibelsToGain (-30.0f));
    feed (quiet);
    EXPECT_NEAR (lowBell(), settled, 0.01f);
    EXPECT_LT (estimator.getGatedSeconds() - gated, 1.0);

    // Two seconds of much brighter audio move the estimate only a little of the way.
    auto white = pinkNoise (rate, 2.0, 13);
    juce::Random random (14);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < white.getNumSamples(); ++i)
            white.setSample (ch, i, 0.3f * (random.nextFloat() - 0.5f));
    feed (white);
    const auto whiteGain = LoudnessCompensation (LongTermSpectrum::flat (rate), rate).gainDb (125.0f, 12.0f, 2.0f);
    ASSERT_GT (std::abs (whiteGain - settled), 1.0f);
    const auto moved = (lowBell() - settled) / (whiteGain - settled);
    EXPECT_GT (moved, 0.01f);
    EXPECT_LT (moved, 0.25f);
}

//==============================================================================
// Through the processor.

namespace
{
/** The same deterministic host audio for every processor: two tones and a little noise. */
float hostAudio (int ch, juce::int64 i)
{
    const auto t = (double) i / 48000.0;
    const auto hash = (std::uint32_t) (i * 2654435761u + (juce::uint32) ch * 40503u);
    return (float) (0.3 * std::sin (twoPi * 220.0 * t + ch) + 0.1 * std::sin (twoPi * 3100.0 * t)) + 0.02f * ((float) (hash >> 8) / 16777216.0f - 0.5f);
}

/** Listens to the host audio long enough for a settled estimate. */
void primeHostEstimate (TestSupport::ProcessorHarness& h)
{
    for (int second = 0; second < 3; ++second)
    {
        h.run (1.0, hostAudio);
        ASSERT_TRUE (h.processor.getLevelMatch().getHostEstimate().waitUntilAnalysed (10000));
    }
}
} // namespace

TEST (LevelMatch, OffLeavesTheOutputBitIdenticalAndBypassIsNeverTouched)
{
    // Three processors hear the same host audio and the same switches: one never level matched,
    // one switched on and off again before the switches, one on throughout.
    TestSupport::ProcessorHarness never, toggled, on;
    toggled.processor.gameSettings.levelMatch = true;
    on.processor.gameSettings.levelMatch = true;
    primeHostEstimate (toggled);
    primeHostEstimate (on);
    never.run (3.0, hostAudio);
    toggled.processor.gameSettings.levelMatch = false;
    ASSERT_EQ (never.position, on.position);

    auto same = [] (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        for (int ch = 0; ch < 2; ++ch)
            if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) != 0)
                return false;
        return true;
    };

    struct Step { int kind; float gain, frequency; }; // 0 rampTo, 1 retarget, 2 flat
    const Step steps[] = { { 0, 12.0f, 2000.0f }, { 0, -9.0f, 125.0f }, { 1, 6.0f, 8000.0f }, { 2, 0.0f, 0.0f }, { 0, -12.0f, 63.0f }, { 2, 0.0f, 0.0f } };
    bool compensated = false;
    for (const auto& step : steps)
    {
        for (auto* h : { &never, &toggled, &on })
        {
            if (step.kind == 0) h->processor.rampTo (step.gain, step.frequency);
            if (step.kind == 1) h->processor.retargetRamp (step.gain, step.frequency);
            if (step.kind == 2) h->processor.rampToFlat();
        }
        for (int block = 0; block < 40; ++block) // 0.4 s: every ramp finishes
        {
            const auto& reference = never.process (hostAudio);
            EXPECT_TRUE (same (toggled.process (hostAudio), reference)) << "level match off changed the output";
            const auto& matched = on.process (hostAudio);
            compensated = compensated || ! same (matched, reference);
            // BYPASS reached: the source itself, with level matching on or off.
            if (step.kind == 2 && block >= 25)
            {
                EXPECT_TRUE (same (matched, reference)) << "level matching touched BYPASS";
            }
        }
    }
    EXPECT_TRUE (compensated);
}

TEST (LevelMatch, CompensationFollowsTheFiltersRampWithNoStepOfItsOwn)
{
    TestSupport::ProcessorHarness plain, matched;
    matched.processor.gameSettings.levelMatch = true;
    primeHostEstimate (matched);
    plain.run (3.0, hostAudio);

    // QUESTION (+12 dB at 3150 Hz), then RESPONSE (−9 dB at 250 Hz) in the middle of its fade-in:
    // each near one of the host audio's tones, so each needs a real correction.
    double largestStepDb = 0.0;
    float lastCompensation = 0.0f, lastGain = 0.0f;
    for (int block = 0; block < 60; ++block)
    {
        if (block == 0 || block == 15)
            for (auto* h : { &plain, &matched })
                block == 0 ? h->processor.rampTo (12.0f, 3150.0f) : h->processor.rampTo (-9.0f, 250.0f);

        const auto& a = plain.process (hostAudio);
        const auto& b = matched.process (hostAudio);

        // The filter's own gain history is the same with and without level matching.
        const float gain = matched.processor.getVoice().getGainDb();
        ASSERT_EQ (gain, plain.processor.getVoice().getGainDb()) << block;

        // Level matching's gain moves only as the filter's does, in proportion, 0 dB at flat.
        const auto compensation = matched.processor.getVoice().getCompensationDb();
        if (juce::exactlyEqual (gain, 0.0f))
        {
            EXPECT_EQ (compensation, 0.0f) << block;
        }
        if (juce::exactlyEqual (gain, lastGain))
        {
            EXPECT_EQ (compensation, lastCompensation) << block;
        }
        lastGain = gain;
        lastCompensation = compensation;

        // Sample by sample the output is the unmatched one times a gain that glides.
        double previousDb = std::nan ("");
        for (int i = 0; i < a.getNumSamples(); ++i)
        {
            if (std::abs (a.getSample (0, i)) < 0.02f)
                continue;
            const auto db = 20.0 * std::log10 (std::abs (b.getSample (0, i) / a.getSample (0, i)));
            if (! std::isnan (previousDb))
                largestStepDb = juce::jmax (largestStepDb, std::abs (db - previousDb));
            previousDb = db;
        }
    }
    const auto question = matched.processor.getLevelMatch().compensationDb (SoundSource::PassThrough, 3150.0f, 12.0f, 2.0f);
    const auto response = matched.processor.getLevelMatch().compensationDb (SoundSource::PassThrough, 250.0f, -9.0f, 2.0f);
    EXPECT_NEAR (matched.processor.getVoice().getCompensationDb(), response, 0.05f);
    EXPECT_GT (std::abs (question), 0.5f);
    EXPECT_GT (std::abs (response), 0.5f);
    // A ramp's 24 dB take ten 10-ms blocks; the compensation, a fraction of that, glides within them.
    EXPECT_LT (largestStepDb, 0.05);
}
