#include "audio/LoopResampler.h"

#include <cmath>
#include <numeric>
#include <vector>

namespace LoopResampler
{
namespace
{
// The pass band reaches 16 kHz (the top question band) within 0.01 dB at a 44.1 kHz rate, and
// the stop band starts at the lower of the two Nyquist frequencies with about 100 dB of
// rejection, so nothing above the target's Nyquist folds back audibly.
constexpr int zeroCrossings = 24;     // on each side of the centre, at the cut-off frequency
constexpr int tablePhases = 512;      // kernel values per input sample, linearly interpolated
constexpr double kaiserBeta = 10.0;   // about 100 dB of stop-band rejection
constexpr double cutoffMargin = 0.86; // the cut-off, as a fraction of the lower Nyquist frequency
constexpr int lanes = 8;              // taps summed side by side, so the sum vectorises

/** One side of the symmetric kernel, sampled tablePhases times per input sample. */
struct Kernel
{
    Kernel (double cutoff)
        : halfWidth ((int) std::ceil (zeroCrossings / cutoff))
    {
        values.resize ((size_t) (halfWidth * tablePhases + 2), 0.0f);
        const auto norm = std::cyl_bessel_i (0.0, kaiserBeta);
        for (int i = 0; i <= halfWidth * tablePhases; ++i)
        {
            const auto x = (double) i / tablePhases;
            const auto arg = juce::MathConstants<double>::pi * cutoff * x;
            const auto sinc = i == 0 ? 1.0 : std::sin (arg) / arg;
            const auto r = x / halfWidth;
            const auto window = std::cyl_bessel_i (0.0, kaiserBeta * std::sqrt (juce::jmax (0.0, 1.0 - r * r))) / norm;
            values[(size_t) i] = (float) (cutoff * sinc * window);
        }
    }

    float at (double distance) const noexcept
    {
        const auto position = std::abs (distance) * tablePhases;
        const auto index = (size_t) position;
        if (index + 1 >= values.size())
            return 0.0f;
        const auto frac = (float) (position - (double) index);
        return values[index] + frac * (values[index + 1] - values[index]);
    }

    int halfWidth;
    std::vector<float> values;
};
} // namespace

int convertedLength (int inputLength, double fromRate, double toRate)
{
    if (fromRate <= 0.0 || toRate <= 0.0 || juce::exactlyEqual (fromRate, toRate))
        return juce::jmax (1, inputLength);
    return juce::jmax (1, (int) std::llround ((double) inputLength * toRate / fromRate));
}

juce::AudioBuffer<float> convert (const juce::AudioBuffer<float>& input, int inputLength, int outputLength)
{
    const auto channels = input.getNumChannels();
    juce::AudioBuffer<float> output (channels, juce::jmax (1, outputLength));
    output.clear();
    if (inputLength <= 0 || outputLength <= 0 || channels == 0)
        return output;

    if (inputLength == outputLength)
    {
        for (int ch = 0; ch < channels; ++ch)
            output.copyFrom (ch, 0, input, ch, 0, inputLength);
        return output;
    }

    const Kernel kernel (cutoffMargin * juce::jmin (1.0, (double) outputLength / (double) inputLength));
    const auto width = kernel.halfWidth;

    // The loop with its own end before its start and its start after its end, so the window
    // wraps around the seam without a modulo per tap.
    const auto taps = 2 * width;
    const auto paddedTaps = (taps + lanes - 1) / lanes * lanes; // the extra taps weigh nothing
    std::vector<std::vector<float>> padded ((size_t) channels, std::vector<float> ((size_t) (inputLength + paddedTaps + 2)));
    for (int ch = 0; ch < channels; ++ch)
    {
        const auto* src = input.getReadPointer (ch);
        auto& dst = padded[(size_t) ch];
        for (int i = 0; i < (int) dst.size(); ++i)
        {
            auto source = (i - width) % inputLength;
            if (source < 0)
                source += inputLength;
            dst[(size_t) i] = src[source];
        }
    }

    // Output sample j reads the loop at j * inputLength / outputLength, kept exact in integers.
    // Its fractional part takes only outputLength / gcd values, so for the usual rate pairs
    // (44.1 to 48 kHz: 160 of them) every phase's weights are computed once.
    const auto gcd = std::gcd ((juce::int64) inputLength, (juce::int64) outputLength);
    const auto phases = (juce::int64) outputLength / gcd;
    const auto tabulated = phases <= 4096;
    std::vector<float> weightTable ((size_t) (tabulated ? phases : 1) * (size_t) paddedTaps, 0.0f);

    const auto fillWeights = [&] (float* weights, double frac)
    {
        // Taps base - width + 1 ... base + width, normalised so a constant stays exactly constant.
        float sum = 0.0f;
        for (int k = 0; k < taps; ++k)
        {
            weights[k] = kernel.at ((double) (k - width + 1) - frac);
            sum += weights[k];
        }
        const auto scale = std::abs (sum) > 1.0e-9f ? 1.0f / sum : 0.0f;
        for (int k = 0; k < taps; ++k)
            weights[k] *= scale;
    };
    if (tabulated)
        for (juce::int64 phase = 0; phase < phases; ++phase)
            fillWeights (weightTable.data() + phase * paddedTaps, (double) (phase * gcd) / (double) outputLength);

    std::vector<float*> outputs;
    for (int ch = 0; ch < channels; ++ch)
        outputs.push_back (output.getWritePointer (ch));

    for (int j = 0; j < outputLength; ++j)
    {
        const auto position = (juce::int64) j * inputLength;
        const auto base = (int) (position / outputLength);
        const auto remainder = position % outputLength;
        const float* weights;
        if (tabulated)
        {
            weights = weightTable.data() + (remainder / gcd) * paddedTaps;
        }
        else
        {
            fillWeights (weightTable.data(), (double) remainder / (double) outputLength);
            weights = weightTable.data();
        }

        const auto first = base + 1; // tap 0 in the padded loop: (base - width + 1) + width
        for (int ch = 0; ch < channels; ++ch)
        {
            const auto* src = padded[(size_t) ch].data() + first;
            float acc[lanes] = {};
            for (int k = 0; k < paddedTaps; k += lanes)
                for (int lane = 0; lane < lanes; ++lane)
                    acc[lane] += weights[k + lane] * src[k + lane];
            outputs[(size_t) ch][j] = ((acc[0] + acc[1]) + (acc[2] + acc[3])) + ((acc[4] + acc[5]) + (acc[6] + acc[7]));
        }
    }
    return output;
}
} // namespace LoopResampler
