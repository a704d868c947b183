#include "audio/EqVoice.h"

#include <cmath>
#include <cstring>
#include <algorithm>
#include <limits>
#include <tuple>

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
void EqVoice::startFadeOut (float newGainDb, float frequencyHz, float newCompensationDb) noexcept
{
    startStage (Stage::fadingOut, newGainDb, frequencyHz, newCompensationDb);
}

void EqVoice::startStage (Stage newStage, float newGainDb, float frequencyHz, float newCompensationDb) noexcept
{
    stage = newStage;
    elapsed = 0;
    startGainDb = gainDb;
    targetGainDb = newGainDb;
    targetCentre = frequencyHz;
    startCompensationDb = compensationDb;
    targetCompensationDb = newCompensationDb;
}

void EqVoice::rampTo (float newGainDb, float frequencyHz, float newCompensationDb) noexcept
{
    startFadeOut (newGainDb, frequencyHz, newCompensationDb);
}

void EqVoice::rampToFlat() noexcept
{
    startFadeOut (0.0f, targetCentre, 0.0f);
}

void EqVoice::retarget (float newGainDb, float frequencyHz, float newCompensationDb) noexcept
{
    if (stage == Stage::fadingOut)
    {
        // The old curve keeps fading as it was; what comes after it is the edited one.
        targetGainDb = newGainDb;
        targetCentre = frequencyHz;
        targetCompensationDb = newCompensationDb;
        return;
    }

    if ((int) frequencyHz == (int) centre)
    {
        startStage (Stage::gliding, newGainDb, frequencyHz, newCompensationDb);
        return;
    }

    startFadeOut (newGainDb, frequencyHz, newCompensationDb);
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
    compensationDb = followRamp (startCompensationDb, targetCompensationDb);
}

void EqVoice::applyCompensation (juce::dsp::AudioBlock<float> block, float fromDb, float toDb) noexcept
{
    // Nothing at all unless level matching has something to do: without it the output is as before.
    if (juce::exactlyEqual (fromDb, 0.0f) && juce::exactlyEqual (toDb, 0.0f))
        return;
    // A glide across the stretch, from where the last one ended: no step of its own.
    const auto from = juce::Decibels::decibelsToGain (fromDb);
    const auto to = juce::Decibels::decibelsToGain (toDb);
    const auto num = (int) block.getNumSamples();
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        auto* data = block.getChannelPointer (ch);
        // Each sample's gain from its index, not from the last one's: the loop vectorises.
        const auto increment = (to - from) / (float) num;
        for (int i = 0; i < num; ++i)
            data[i] *= from + increment * (float) (i + 1);
    }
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
    constexpr int lanes = (int) std::tuple_size_v<decltype (noiseLanes)>;
    const auto channels = juce::jmin (buffer.getNumChannels(), maxChannels);

    // The lanes live in locals while they run and write through an aligned local, so the
    // compiler keeps them in vector registers.
    alignas (32) std::uint32_t state[lanes];
    alignas (32) float values[lanes];
    std::copy (noiseLanes.begin(), noiseLanes.end(), state);
    for (int ch = 0; ch < channels; ++ch)
    {
        auto* out = buffer.getWritePointer (ch, startSample);
        int i = 0;
        for (; i + lanes <= numSamples; i += lanes)
        {
            for (int k = 0; k < lanes; ++k)
            {
                auto x = state[k];
                x ^= x << 13;
                x ^= x >> 17;
                x ^= x << 5;
                state[k] = x;
                values[k] = (float) (std::int32_t) x * scale;
            }
            std::memcpy (out + i, values, sizeof (values));
        }
        for (int k = 0; i < numSamples; ++i, ++k)
        {
            auto x = state[k];
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            state[k] = x;
            out[i] = (float) (std::int32_t) x * scale;
        }
    }
    std::copy (state, state + lanes, noiseLanes.begin());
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
    int restingFrom = numSamples; // where the curve came to rest in this call
    while (done < numSamples)
    {
        if (stage == Stage::resting)
        {
            filterRange (block.getSubBlock ((size_t) done));
            restingFrom = done;
            break;
        }
        const auto n = juce::jmin (rampStepSamples, numSamples - done, samplesLeftInStage());
        const auto compensationBefore = compensationDb;
        advance (n);
        applyCoefficients();
        filterRange (block.getSubBlock ((size_t) done, (size_t) n));
        applyCompensation (block.getSubBlock ((size_t) done, (size_t) n), compensationBefore, compensationDb);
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

    // A resting curve's compensation rides on the output gain: level matching at rest costs
    // nothing, and with it off (0 dB, a factor of exactly 1) the output is as before.
    const auto restingGain = outputGain * juce::Decibels::decibelsToGain (compensationDb);
    for (int ch = 0; ch < channels; ++ch)
    {
        buffer.applyGain (ch, startSample, restingFrom, outputGain);
        buffer.applyGain (ch, startSample + restingFrom, numSamples - restingFrom, restingGain);
    }

    // Samples too loud for their squares to fit a float read as the loudest level a float holds.
    const auto rms = buffer.getRMSLevel (0, startSample, numSamples);
    levelDb = juce::Decibels::gainToDecibels (std::isfinite (rms) ? rms : std::numeric_limits<float>::max(), gainFloorDb);
}
