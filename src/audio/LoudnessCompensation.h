#pragma once

#include "audio/LongTermSpectrum.h"

#include <array>
#include <vector>

/** The gain that keeps a source as loud through a peak filter as without it, loudness being what
    ITU-R BS.1770 measures (the K-weighted mean square).

    Computed, not chased: from the source's long-term spectrum weighted by the K filter's power
    response, and the peak filter's power response at the centre, gain and Q in question:
    compensation = 10·log10 (Σ w / Σ w·|H|²), w = the source's power × |K|². Built and asked on
    the message thread, never on the audio thread. */
class LoudnessCompensation
{
public:
    /** A compensation that is always 0 dB (no source known). */
    LoudnessCompensation() = default;

    /** Weights the spectrum for a source heard at this sample rate (content above its Nyquist
        frequency cannot be heard and is left out). */
    LoudnessCompensation (const LongTermSpectrum& spectrum, double sampleRate);

    /** The compensating gain in dB for the peak filter the voice plays (the cookbook peak filter
        at this centre, gain and Q), limited to ±maxGainDb; 0 dB for a silent source. */
    float gainDb (float centreHz, float peakGainDb, float q) const;

    bool isNeutral() const noexcept { return weights.empty(); }

    static constexpr float maxGainDb = 24.0f;

    /** The K filter's two biquads at a sample rate, each {b0, b1, b2, a1, a2} (a0 = 1), derived
        from the standard's analogue parameters as libebur128 derives them. */
    static std::array<std::array<double, 5>, 2> kWeightingCoefficients (double sampleRate);
    /** |K|² at a frequency. */
    static double kWeightingPower (double frequencyHz, double sampleRate);
    /** |H|² of the voice's peak filter at a frequency. */
    static double peakPower (double frequencyHz, double sampleRate, float centreHz, float peakGainDb, float q);

private:
    double sampleRate = 0.0;
    std::vector<double> cosines;  // cos ω of each weighted band's centre
    std::vector<double> weights;  // its power × |K|²
    double totalWeight = 0.0;
};
