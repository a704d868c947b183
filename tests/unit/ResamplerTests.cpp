#include "audio/LoopResampler.h"

#include <gtest/gtest.h>
#include <soxr.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{
/** The amplitude of one whole-hertz tone in a one-second loop (one DFT bin: exact, no leakage). */
double binAmplitude (const float* x, int length, double frequency)
{
    std::complex<double> sum;
    const auto w = juce::MathConstants<double>::twoPi * frequency / length;
    for (int n = 0; n < length; ++n)
        sum += (double) x[n] * std::polar (1.0, -w * n);
    return 2.0 * std::abs (sum) / length;
}

/** soxr at its very high quality, run over three copies of the loop; the middle copy is the
    loop converted as if it were endless. */
std::vector<float> soxrLoop (const std::vector<float>& loop, double fromRate, double toRate)
{
    std::vector<float> tiled;
    for (int copy = 0; copy < 3; ++copy)
        tiled.insert (tiled.end(), loop.begin(), loop.end());
    const auto outLength = (size_t) std::llround ((double) loop.size() * toRate / fromRate);
    std::vector<float> out (3 * outLength);
    size_t done = 0;
    const auto io = soxr_io_spec (SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const auto quality = soxr_quality_spec (SOXR_VHQ, 0);
    const auto error = soxr_oneshot (fromRate, toRate, 1, tiled.data(), tiled.size(), nullptr, out.data(), out.size(), &done, &io, &quality, nullptr);
    EXPECT_EQ (error, nullptr);
    return { out.begin() + (long) outLength, out.begin() + (long) (2 * outLength) };
}

double db (double ratio) { return 20.0 * std::log10 (ratio + 1.0e-30); }
} // namespace

TEST (Resampler, FlatToSixteenKilohertzAndNothingFoldsBackMeasuredAgainstSoxr)
{
    struct Case { double from, to; };
    const Case cases[] = { { 44100, 48000 }, { 48000, 44100 }, { 96000, 44100 }, { 44100, 96000 }, { 96000, 48000 }, { 48000, 96000 } };
    const double passBand[] = { 100.0, 1000.0, 10000.0, 16000.0 };
    constexpr double amplitude = 0.1;

    for (auto c : cases)
    {
        SCOPED_TRACE (juce::String (c.from) + " Hz to " + juce::String (c.to) + " Hz");
        const auto inLength = (int) c.from, outLength = (int) c.to; // one-second loops
        const auto lowerNyquist = juce::jmin (c.from, c.to) / 2.0;

        // A tone the target cannot carry (converting down) or whose image it could (up): either
        // way what it leaves at the mirrored frequency in the output is alias.
        const auto beyond = c.from > c.to ? lowerNyquist + 1000.0 : lowerNyquist - 1000.0;
        const auto mirrored = c.from > c.to ? c.to - beyond : c.from - beyond;

        juce::AudioBuffer<float> input (1, inLength), alone (1, inLength);
        for (int n = 0; n < inLength; ++n)
        {
            double x = 0.0;
            for (size_t k = 0; k < std::size (passBand); ++k)
                x += amplitude * std::sin (juce::MathConstants<double>::twoPi * passBand[k] * n / c.from + (double) k);
            input.setSample (0, n, (float) x);
            alone.setSample (0, n, (float) (amplitude * std::sin (juce::MathConstants<double>::twoPi * beyond * n / c.from)));
        }

        const auto ours = LoopResampler::convert (input, inLength, outLength);
        ASSERT_EQ (ours.getNumSamples(), outLength);
        const auto reference = soxrLoop ({ input.getReadPointer (0), input.getReadPointer (0) + inLength }, c.from, c.to);

        for (auto f : passBand)
        {
            EXPECT_NEAR (db (binAmplitude (reference.data(), outLength, f) / amplitude), 0.0, 0.1) << "soxr at " << f << " Hz";
            EXPECT_NEAR (db (binAmplitude (ours.getReadPointer (0), outLength, f) / amplitude), 0.0, 0.1) << f << " Hz";
        }

        const auto ourAliasLoop = LoopResampler::convert (alone, inLength, outLength);
        const auto referenceAliasLoop = soxrLoop ({ alone.getReadPointer (0), alone.getReadPointer (0) + inLength }, c.from, c.to);
        const auto soxrAlias = db (binAmplitude (referenceAliasLoop.data(), outLength, mirrored) / amplitude);
        const auto ourAlias = db (binAmplitude (ourAliasLoop.getReadPointer (0), outLength, mirrored) / amplitude);
        EXPECT_LT (ourAlias, -90.0) << "alias of " << beyond << " Hz at " << mirrored << " Hz (soxr: " << soxrAlias << " dB)";

        // The waveform is soxr's, phase included (the pass band within 0.1 dB is about -40 dB).
        double difference = 0.0, power = 0.0;
        for (int n = 0; n < outLength; ++n)
        {
            const auto r = (double) reference[(size_t) n];
            difference += (ours.getSample (0, n) - r) * (ours.getSample (0, n) - r);
            power += r * r;
        }
        EXPECT_LT (db (std::sqrt (difference / power)), -40.0);
    }
}
