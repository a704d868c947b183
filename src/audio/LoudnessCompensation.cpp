/*
 * Works out biquad power responses in closed form on the unit circle, and uses them to weight a
 * spectrum once per source, so each gain query only sums one peak-filter response per weighted
 * band. The constructor stores cos ω and power × |K|² for every audible band that holds power.
 * gainDb then compares the weighted total without the peak filter against the total through it.
 */
#include "audio/LoudnessCompensation.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace
{
/** |b0 + b1 z⁻¹ + b2 z⁻²|² on the unit circle, from cos ω. */
double quadraticPower (double c0, double c1, double c2, double cosOmega)
{
    // cos 2ω comes from the double-angle identity, so one cosine serves both delay terms.
    const auto cos2Omega = 2.0 * cosOmega * cosOmega - 1.0;
    // Expanding the squared magnitude gives the sum of squares plus cross terms: coefficient pairs
    // one delay apart contribute cos ω, and b0·b2, two apart, contributes cos 2ω.
    return c0 * c0 + c1 * c1 + c2 * c2 + 2.0 * (c0 * c1 + c1 * c2) * cosOmega + 2.0 * c0 * c2 * cos2Omega;
}

double biquadPower (const std::array<double, 5>& c, double cosOmega)
{
    // Numerator power over denominator power, with a0 already divided out so the denominator's
    // leading coefficient is 1.
    return quadraticPower (c[0], c[1], c[2], cosOmega) / quadraticPower (1.0, c[3], c[4], cosOmega);
}

/** The voice's peak filter, normalised: {b0, b1, b2, a1, a2}. */
std::array<double, 5> peakCoefficients (double sampleRate, float centreHz, float peakGainDb, float q)
{
    const auto raw = juce::dsp::IIR::ArrayCoefficients<double>::makePeakFilter (sampleRate, (double) centreHz, (double) q,
                                                                              std::pow (10.0, peakGainDb / 20.0));
    // JUCE's array holds {b0, b1, b2, a0, a1, a2}, so a0 sits at index 3; dividing by it and
    // dropping it leaves the five normalised coefficients.
    const auto a0 = raw[3];
    return { raw[0] / a0, raw[1] / a0, raw[2] / a0, raw[4] / a0, raw[5] / a0 };
}
} // namespace

std::array<std::array<double, 5>, 2> LoudnessCompensation::kWeightingCoefficients (double rate)
{
    // The pre-filter: a high shelf of about +4 dB near 1.7 kHz.
    double f0 = 1681.974450955533;
    const double gain = 3.999843853973347;
    double q = 0.7071752369554196;
    double k = std::tan (juce::MathConstants<double>::pi * f0 / rate);
    const double vh = std::pow (10.0, gain / 20.0);
    const double vb = std::pow (vh, 0.4996667741545416);
    double a0 = 1.0 + k / q + k * k;
    const std::array<double, 5> shelf { (vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                                        2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0 };

    // The RLB high-pass near 38 Hz.
    f0 = 38.13547087602444;
    q = 0.5003270373238773;
    k = std::tan (juce::MathConstants<double>::pi * f0 / rate);
    a0 = 1.0 + k / q + k * k;
    const std::array<double, 5> highPass { 1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0 };

    return { shelf, highPass };
}

double LoudnessCompensation::kWeightingPower (double frequencyHz, double rate)
{
    const auto cosOmega = std::cos (juce::MathConstants<double>::twoPi * frequencyHz / rate);
    const auto stages = kWeightingCoefficients (rate);
    return biquadPower (stages[0], cosOmega) * biquadPower (stages[1], cosOmega);
}

double LoudnessCompensation::peakPower (double frequencyHz, double rate, float centreHz, float peakGainDb, float q)
{
    const auto cosOmega = std::cos (juce::MathConstants<double>::twoPi * frequencyHz / rate);
    return biquadPower (peakCoefficients (rate, centreHz, peakGainDb, q), cosOmega);
}

LoudnessCompensation::LoudnessCompensation (const LongTermSpectrum& spectrum, double rate)
    : sampleRate (rate)
{
    // A rate of 0, as LevelMatch has before prepare, leaves the lists empty and the compensation
    // neutral.
    if (rate <= 0.0)
        return;

    const auto stages = kWeightingCoefficients (rate);
    const auto nyquist = rate / 2.0;
    for (int i = 0; i < spectrum.getNumBands(); ++i)
    {
        const auto power = spectrum.getBand (i).power;
        const auto frequency = spectrum.centreFrequency (i);
        // Skips bands with no power and bands centred at or above Nyquist; the negated comparison
        // also skips a NaN power.
        if (! (power > 0.0) || frequency >= nyquist)
            continue;
        const auto cosOmega = std::cos (juce::MathConstants<double>::twoPi * frequency / rate);
        const auto weight = power * biquadPower (stages[0], cosOmega) * biquadPower (stages[1], cosOmega);
        cosines.push_back (cosOmega);
        weights.push_back (weight);
        totalWeight += weight;
    }

    // With nothing audible the lists are emptied, so isNeutral is true and gainDb returns 0.
    if (! (totalWeight > 0.0))
    {
        cosines.clear();
        weights.clear();
    }
}

float LoudnessCompensation::gainDb (float centreHz, float peakGainDb, float q) const
{
    // A 0 dB peak is flat and needs no compensation; a non-positive centre or Q also returns 0
    // before any coefficients are built.
    if (weights.empty() || juce::exactlyEqual (peakGainDb, 0.0f) || centreHz <= 0.0f || q <= 0.0f)
        return 0.0f;

    const auto c = peakCoefficients (sampleRate, centreHz, peakGainDb, q);
    double filtered = 0.0;
    for (size_t i = 0; i < weights.size(); ++i)
        filtered += weights[i] * biquadPower (c, cosines[i]);

    if (! (filtered > 0.0))
        return 0.0f;
    // Example: if the filter doubles the weighted power, filtered = 2 × totalWeight and the gain
    // is 10·log10 (0.5), about −3 dB.
    const auto db = 10.0 * std::log10 (totalWeight / filtered);
    // A deep or wide boost or cut can push the ratio far, so the result is clamped to ±maxGainDb.
    return (float) juce::jlimit ((double) -maxGainDb, (double) maxGainDb, db);
}
