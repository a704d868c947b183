#include "audio/EqVoice.h"
#include "support/NonFiniteRecovery.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
/** Amplitude of a sine of known frequency in a stretch of samples, by a least-squares fit of a
    sine and a cosine: exact for a steady tone whatever the stretch's length. */
double toneAmplitude (const float* y, juce::int64 firstIndex, int n, double omega)
{
    double ss = 0.0, sc = 0.0, cc = 0.0, ys = 0.0, yc = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const auto s = std::sin (omega * (double) (firstIndex + i));
        const auto c = std::cos (omega * (double) (firstIndex + i));
        ss += s * s;
        sc += s * c;
        cc += c * c;
        ys += (double) y[i] * s;
        yc += (double) y[i] * c;
    }
    const auto det = ss * cc - sc * sc;
    const auto a = (ys * cc - yc * sc) / det;
    const auto b = (yc * ss - ys * sc) / det;
    return std::sqrt (a * a + b * b);
}

/** The gain a ramp from startDb to targetDb at one centre has t samples after it was issued. */
double timelineDb (double startDb, double targetDb, double t, double halfRamp)
{
    if (t <= halfRamp)
        return startDb * (1.0 - t / halfRamp);
    return targetDb * juce::jmin (1.0, t / halfRamp - 1.0);
}

// The steepest a ramp between the game's gains moves: 12 dB in half a ramp.
double maxStepDb (double rate, int samples) { return 12.0 / (rate * EqVoice::rampLengthSeconds / 2.0) * samples; }
} // namespace

TEST (EqVoice, RampRunsOnSamplesProcessedWhateverTheHostsBlocks)
{
    struct Pattern
    {
        const char* name;
        int prepared;
        std::function<int (juce::Random&)> nextBlock;
    };
    const Pattern patterns[] = {
        { "prepared 4096, delivered 128", 4096, [] (juce::Random&) { return 128; } },
        { "blocks of 4096", 4096, [] (juce::Random&) { return 4096; } },
        { "random sizes 0 to 1024, empty calls among them", 1024,
          [] (juce::Random& r) { return r.nextInt (6) == 0 ? 0 : r.nextInt (1025); } },
    };

    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (const auto& pattern : patterns)
        {
            SCOPED_TRACE (juce::String (pattern.name) + " at " + juce::String (rate) + " Hz");
            EqVoice voice;
            voice.prepare (rate, pattern.prepared);
            const auto omega = juce::MathConstants<double>::twoPi * 2000.0 / rate;
            constexpr float amplitude = 0.25f;
            juce::AudioBuffer<float> buffer (2, 4096);
            juce::int64 n = 0;
            std::vector<float> heard;
            const auto play = [&] (int samples, bool keep)
            {
                for (int i = 0; i < samples; ++i)
                    for (int ch = 0; ch < 2; ++ch)
                        buffer.setSample (ch, i, amplitude * (float) std::sin (omega * (double) (n + i)));
                voice.process (buffer, 0, samples);
                if (keep)
                    heard.insert (heard.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + samples);
                n += samples;
            };

            // The question heard, then a switch to a cut at the same centre, so the tone at the
            // centre shows the whole timeline: +12 dB to flat by 0.1 s, then to -12 dB by 0.2 s.
            voice.rampTo (12.0f, 2000.0f);
            for (int b = 0; b < 60; ++b)
                play (512, false);
            voice.rampTo (-12.0f, 2000.0f);

            const auto start = n;
            const auto halfRamp = rate * EqVoice::rampLengthSeconds / 2.0;
            juce::Random random (7);
            while (n - start < (juce::int64) (0.3 * rate))
            {
                play (pattern.nextBlock (random), true);
                // The gain reached is the timeline's at the samples processed.
                ASSERT_NEAR (voice.getGainDb(), timelineDb (12.0, -12.0, (double) (n - start), halfRamp), 1.0e-3) << "after " << (n - start) << " samples";
            }

            // What is heard, 32 samples at a time: on the timeline, and never a step larger
            // than the slope allows.
            constexpr int stretch = EqVoice::rampStepSamples;
            double previousDb = 12.0;
            for (size_t s = 0; s + stretch <= heard.size(); s += stretch)
            {
                const auto db = 20.0 * std::log10 (toneAmplitude (heard.data() + s, start + (juce::int64) s, stretch, omega) / amplitude);
                const auto t = (double) s + stretch / 2.0;
                ASSERT_NEAR (db, timelineDb (12.0, -12.0, t, halfRamp), 0.4) << "stretch at sample " << s;
                ASSERT_LE (std::abs (db - previousDb), maxStepDb (rate, stretch) + 0.1) << "stretch at sample " << s;
                previousDb = db;
            }
        }
}

TEST (EqVoice, ResponseEditsContinueFromWhatIsHeard)
{
    // 32-sample blocks (the voice does not care) show the curve heard every 32 samples.
    constexpr double rate = 48000.0;
    constexpr int block = 32;
    constexpr float questionGain = 12.0f, questionCentre = 2000.0f;

    enum class Before { question, bypass, finishedResponse };
    struct Edit { double atSeconds; float gain, frequency; };
    struct Case { const char* name; Before before; std::vector<Edit> edits; };

    // A held key: an edit every 30 ms for a second, up the bands below the question's.
    const float bands[] = { 250.0f, 315.0f, 400.0f, 500.0f, 630.0f, 800.0f, 1000.0f, 1250.0f, 1600.0f };
    std::vector<Edit> heldFrequency, heldGain;
    for (int i = 0; i < 34; ++i)
    {
        heldFrequency.push_back ({ 0.03 * i, 9.0f, bands[(size_t) i % std::size (bands)] });
        heldGain.push_back ({ 0.03 * i, (float) (9 - 3 * (i % 8)), 500.0f });
    }

    const Case cases[] = {
        { "after QUESTION, one edit", Before::question, { { 0.05, 9.0f, 630.0f } } },
        { "after QUESTION, a held key", Before::question, heldFrequency },
        { "after QUESTION, a held gain key", Before::question, heldGain },
        { "after BYPASS, one edit", Before::bypass, { { 0.05, 9.0f, 630.0f } } },
        { "after BYPASS, a held key", Before::bypass, heldFrequency },
        { "after a finished fade, one edit", Before::finishedResponse, { { 0.0, -6.0f, 630.0f } } },
        { "after a finished fade, a held key", Before::finishedResponse, heldFrequency },
        { "after a finished fade, a held gain key", Before::finishedResponse, heldGain },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EqVoice voice;
        voice.prepare (rate, 512);
        juce::AudioBuffer<float> buffer (2, block);
        const auto run = [&] (double seconds, const std::function<void()>& eachBlock)
        {
            for (int b = 0; b < (int) std::lround (seconds * rate / block); ++b)
            {
                buffer.clear();
                voice.process (buffer, 0, block);
                eachBlock();
            }
        };

        if (c.before != Before::bypass)
            voice.rampTo (questionGain, questionCentre);
        run (0.3, [] {});

        // RESPONSE: at 500 Hz, +9 dB.
        voice.rampTo (9.0f, 500.0f);
        if (c.before == Before::finishedResponse)
            run (0.3, [] {});

        size_t nextEdit = 0;
        double elapsed = 0.0;
        bool leftTheQuestion = ! juce::exactlyEqual (voice.getFrequency(), questionCentre);
        float previousGain = voice.getGainDb();
        const auto lastEdit = c.edits.back();
        run (lastEdit.atSeconds + 0.2 + 3 * block / rate, [&]
        {
            elapsed += block / rate;
            const auto gain = voice.getGainDb();
            const auto centre = voice.getFrequency();
            ASSERT_LE (std::abs (gain - previousGain), maxStepDb (rate, block) + 1.0e-4) << "at " << elapsed << " s";
            if (juce::exactlyEqual (centre, questionCentre))
            {
                // The question's curve may only be fading out, and only until it has left.
                ASSERT_FALSE (leftTheQuestion) << "the question's curve came back at " << elapsed << " s";
                ASSERT_LE (std::abs (gain), std::abs (previousGain) + 1.0e-4f) << "at " << elapsed << " s";
            }
            else
            {
                leftTheQuestion = true;
            }
            previousGain = gain;

            while (nextEdit < c.edits.size() && c.edits[nextEdit].atSeconds <= elapsed)
            {
                voice.retarget (c.edits[nextEdit].gain, c.edits[nextEdit].frequency);
                ++nextEdit;
            }
        });

        // Within 0.2 s of the last edit its response is heard in full.
        EXPECT_EQ (voice.getGainDb(), lastEdit.gain);
        EXPECT_EQ (voice.getFrequency(), lastEdit.frequency);
        EXPECT_FALSE (voice.isRampMoving());
    }
}

TEST (EqVoice, NonFiniteInputIsSilenceAndTheFilterRecovers)
{
    // JUCE's filter here flushes its state after each block (x86); tests/noflush runs the same
    // table with that flush off.
    TestSupport::checkNonFiniteRecovery();
}
