#include "audio/EqVoice.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
bool allFinite (const float* data, int numSamples) noexcept
{
    // Exponent bits all set means Inf or NaN; an integer OR over the block vectorises, where a
    // float test per sample would not.
    std::uint32_t bad = 0;
    for (int i = 0; i < numSamples; ++i)
    {
        std::uint32_t bits;
        std::memcpy (&bits, data + i, sizeof (bits));
        bad |= (bits & 0x7f800000u) == 0x7f800000u ? 1u : 0u;
    }
    return bad == 0;
}

void silenceNonFinite (float* data, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        if (! std::isfinite (data[i]))
            data[i] = 0.0f;
}
} // namespace

EqVoice::EqVoice()
{
    // Second-order coefficients from the start, so the audio thread only ever overwrites storage
    // of the size it already has.
    filters.state = new juce::dsp::IIR::Coefficients<float> (
        juce::dsp::IIR::ArrayCoefficients<float>::makePeakFilter (sampleRate, targetCentre, filterQ, 1.0f));
    filters.prepare ({ sampleRate, 512, (juce::uint32) maxChannels });

    std::uint32_t seed = 0x9e3779b9u;
    for (auto& lane : noiseLanes)
    {
        seed = seed * 1664525u + 1013904223u;
        lane = seed | 1u; // xorshift never leaves a zero state, nor enters one
    }
}

void EqVoice::prepare (double newSampleRate, int maximumBlockSize)
{
    if (newSampleRate <= 0.0)
        return;
    sampleRate = newSampleRate;
    cachedFrequency = -1.0f;
    halfRampSamples = juce::jmax ((std::int64_t) 1, (std::int64_t) std::llround (sampleRate * rampLengthSeconds / 2.0));
    filters.prepare ({ sampleRate, (juce::uint32) juce::jmax (1, maximumBlockSize), (juce::uint32) maxChannels });
    applyCoefficients();
}

void EqVoice::reset() noexcept
{
    filters.reset();
}

//==============================================================================
void EqVoice::startFadeOut (float newGainDb, float frequencyHz) noexcept
{
    stage = Stage::fadingOut;
    elapsed = 0;
    startGainDb = gainDb;
    targetGainDb = newGainDb;
    targetCentre = frequencyHz;
}

void EqVoice::rampTo (float newGainDb, float frequencyHz) noexcept
{
    startFadeOut (newGainDb, frequencyHz);
}

void EqVoice::rampToFlat() noexcept
{
    startFadeOut (0.0f, targetCentre);
}

void EqVoice::retarget (float newGainDb, float frequencyHz) noexcept
{
    if (stage == Stage::fadingOut)
    {
        // The old curve keeps fading as it was; what comes after it is the edited one.
        targetGainDb = newGainDb;
        targetCentre = frequencyHz;
        return;
    }

    if ((int) frequencyHz == (int) centre)
    {
        stage = Stage::gliding;
        elapsed = 0;
        startGainDb = gainDb;
        targetGainDb = newGainDb;
        targetCentre = frequencyHz;
        return;
    }

    startFadeOut (newGainDb, frequencyHz);
}

float EqVoice::followRamp (float startValue, float targetValue) const noexcept
{
    const auto half = (double) halfRampSamples;
    switch (stage)
    {
        case Stage::fadingOut: return (float) (startValue * (1.0 - (double) elapsed / half));
        case Stage::fadingIn:  return (float) (targetValue * ((double) elapsed / half));
        case Stage::gliding:   return (float) (startValue + (targetValue - startValue) * ((double) elapsed / (2.0 * half)));
        case Stage::resting:   break;
    }
    return targetValue;
}

int EqVoice::samplesLeftInStage() const noexcept
{
    const auto length = stage == Stage::gliding ? 2 * halfRampSamples : halfRampSamples;
    return (int) juce::jmin ((std::int64_t) std::numeric_limits<int>::max(), juce::jmax ((std::int64_t) 0, length - elapsed));
}

void EqVoice::advance (int samples) noexcept
{
    elapsed += samples;
    if (samplesLeftInStage() == 0)
    {
        if (stage == Stage::fadingOut)
        {
            // The centre moves while the curve is flat.
            stage = Stage::fadingIn;
            centre = targetCentre;
        }
        else
        {
            stage = Stage::resting;
            centre = targetCentre;
        }
        elapsed = 0;
    }
    gainDb = followRamp (startGainDb, targetGainDb);
}

void EqVoice::applyCoefficients() noexcept
{
    // Whole hertz as the game asks; kept below Nyquist so a low host rate cannot make the filter unstable.
    const auto nyquistLimit = (float) (sampleRate * 0.499);
    const auto frequency = juce::jlimit (1.0f, nyquistLimit, (float) (int) centre);
    if (! juce::exactlyEqual (frequency, cachedFrequency))
    {
        // The centre moves only while the curve is flat, so the trigonometry is done once per
        // centre, not every 32 samples of a ramp.
        const auto omega = (2.0f * juce::MathConstants<float>::pi * juce::jmax (frequency, 2.0f)) / (float) sampleRate;
        alpha = std::sin (omega) / (filterQ * 2.0f);
        cosineTerm = -2.0f * std::cos (omega);
        cachedFrequency = frequency;
    }

    // The Audio EQ Cookbook's peaking EQ, as JUCE's makePeakFilter builds it; assigning the array
    // normalises it into the existing coefficient storage (no allocation), which both filters share.
    const auto factor = juce::Decibels::decibelsToGain (gainDb, gainFloorDb);
    const auto a = std::sqrt (juce::Decibels::gainWithLowerBound (factor, -300.0f));
    *filters.state = std::array<float, 6> { 1.0f + alpha * a, cosineTerm, 1.0f - alpha * a,
                                            1.0f + alpha / a, cosineTerm, 1.0f - alpha / a };
}

void EqVoice::filterRange (juce::dsp::AudioBlock<float> block) noexcept
{
    filters.process (juce::dsp::ProcessContextReplacing<float> (block));
}

//==============================================================================
void EqVoice::fillWithNoise (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) noexcept
{
    // Eight independent xorshift generators side by side: the same flat spectrum and zero mean
    // as one, at a fraction of the cost, since the lanes run in parallel.
    constexpr float scale = whiteNoiseScale * 0.5f / 2147483648.0f;
    const auto channels = juce::jmin (buffer.getNumChannels(), maxChannels);
    constexpr int lanes = (int) std::tuple_size_v<decltype (noiseLanes)>;
    for (int ch = 0; ch < channels; ++ch)
    {
        auto* out = buffer.getWritePointer (ch, startSample);
        int i = 0;
        for (; i + lanes <= numSamples; i += lanes)
        {
            for (int k = 0; k < lanes; ++k)
            {
                auto x = noiseLanes[(size_t) k];
                x ^= x << 13;
                x ^= x >> 17;
                x ^= x << 5;
                noiseLanes[(size_t) k] = x;
                out[i + k] = (float) (std::int32_t) x * scale;
            }
        }
        for (int k = 0; i < numSamples; ++i, ++k)
        {
            auto x = noiseLanes[(size_t) k];
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            noiseLanes[(size_t) k] = x;
            out[i] = (float) (std::int32_t) x * scale;
        }
    }
}

void EqVoice::process (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) noexcept
{
    const auto channels = juce::jmin (buffer.getNumChannels(), maxChannels);
    if (numSamples <= 0 || channels == 0)
        return;

    for (int ch = 0; ch < channels; ++ch)
    {
        auto* data = buffer.getWritePointer (ch, startSample);
        if (! allFinite (data, numSamples))
            silenceNonFinite (data, numSamples);
    }

    juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), (size_t) channels, (size_t) startSample, (size_t) numSamples);
    int done = 0;
    while (done < numSamples)
    {
        if (stage == Stage::resting)
        {
            filterRange (block.getSubBlock ((size_t) done));
            break;
        }
        const auto n = juce::jmin (rampStepSamples, numSamples - done, samplesLeftInStage());
        advance (n);
        applyCoefficients();
        filterRange (block.getSubBlock ((size_t) done, (size_t) n));
        done += n;
    }

    // With finite input only a state that overflowed can make a non-finite output; off x86 the
    // filter never flushes such a state itself, so every later block would be lost.
    bool recovered = false;
    for (int ch = 0; ch < channels; ++ch)
    {
        auto* data = buffer.getWritePointer (ch, startSample);
        if (! allFinite (data, numSamples))
        {
            silenceNonFinite (data, numSamples);
            recovered = true;
        }
    }
    if (recovered)
    {
        filters.reset();
        ++filterResets;
    }

    for (int ch = 0; ch < channels; ++ch)
        buffer.applyGain (ch, startSample, numSamples, outputGain);

    levelDb = juce::Decibels::gainToDecibels (buffer.getRMSLevel (0, startSample, numSamples), gainFloorDb);
}
