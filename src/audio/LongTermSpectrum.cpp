#include "audio/LongTermSpectrum.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace
{
int numGridBands()
{
    return 1 + (int) std::ceil (LongTermSpectrum::bandsPerOctave * std::log2 (LongTermSpectrum::highestEdgeHz / LongTermSpectrum::lowestEdgeHz));
}
} // namespace

LongTermSpectrum::LongTermSpectrum()
    : bands ((size_t) numGridBands())
{
}

int LongTermSpectrum::bandIndex (double frequencyHz)
{
    if (! (frequencyHz >= lowestEdgeHz))
        return 0;
    const auto index = 1 + (int) std::floor (bandsPerOctave * std::log2 (frequencyHz / lowestEdgeHz));
    return juce::jmin (index, numGridBands() - 1);
}

double LongTermSpectrum::lowerEdge (int index)
{
    return index <= 0 ? 0.0 : lowestEdgeHz * std::exp2 ((index - 1) / (double) bandsPerOctave);
}

double LongTermSpectrum::centreFrequency (int index) const
{
    const auto& band = bands[(size_t) index];
    if (band.power > 0.0)
        return band.weightedFrequency / band.power;
    return 0.5 * (lowerEdge (index) + lowerEdge (index + 1));
}

LongTermSpectrum LongTermSpectrum::flat (double sampleRate)
{
    LongTermSpectrum spectrum;
    const auto nyquist = sampleRate / 2.0;
    for (int i = 0; i < spectrum.getNumBands(); ++i)
    {
        const auto lower = lowerEdge (i);
        if (lower >= nyquist)
            break;
        // Power in proportion to width, centred in the band: white noise has no tones to find.
        const auto upper = juce::jmin (lowerEdge (i + 1), nyquist);
        auto& band = spectrum.bands[(size_t) i];
        band.power = upper - lower;
        band.weightedFrequency = band.power * 0.5 * (lower + upper);
    }
    return spectrum;
}

LongTermSpectrum LongTermSpectrum::ofRecording (const juce::AudioBuffer<float>& audio, int numFrames, double sampleRate)
{
    LongTermSpectrum spectrum;
    numFrames = juce::jmin (numFrames, audio.getNumSamples());
    if (numFrames <= 0 || audio.getNumChannels() <= 0 || sampleRate <= 0.0)
        return spectrum;

    // Pieces of 2^16 frames (0.7 Hz apart at 44.1 kHz) resolve a bass note's partials finer than
    // any bell can tell them apart; their power spectra add up to the whole file's energy, every
    // sample counted once (the last piece zero-padded). Larger transforms cost more per sample.
    constexpr int maxOrder = 16;
    int order = 10;
    while (order < maxOrder && (1 << order) < numFrames)
        ++order;
    const int size = 1 << order;

    juce::dsp::FFT fft (order);
    std::vector<juce::dsp::Complex<float>> input ((size_t) size), output ((size_t) size);
    std::vector<float> power ((size_t) size / 2 + 1);

    // Two channels share one complex transform (left real, right imaginary); the sum of their
    // power spectra is then (|Z[k]|² + |Z[N−k]|²) / 2, which is all the loudness needs.
    for (int first = 0; first < audio.getNumChannels(); first += 2)
    {
        const auto* left = audio.getReadPointer (first);
        const auto* right = first + 1 < audio.getNumChannels() ? audio.getReadPointer (first + 1) : nullptr;

        for (int start = 0; start < numFrames; start += size)
        {
            const int count = juce::jmin (size, numFrames - start);
            for (int i = 0; i < size; ++i)
                input[(size_t) i] = i < count ? juce::dsp::Complex<float> (left[start + i], right != nullptr ? right[start + i] : 0.0f)
                                              : juce::dsp::Complex<float> (0.0f, 0.0f);
            fft.perform (input.data(), output.data(), false);

            for (int k = 0; k <= size / 2; ++k)
            {
                const auto a = std::norm (output[(size_t) k]);
                const auto b = std::norm (output[(size_t) ((size - k) & (size - 1))]);
                // Bins between DC and Nyquist stand for their negative twins too.
                const float twins = (k == 0 || k == size / 2) ? 0.5f : 1.0f;
                power[(size_t) k] = twins * (a + b);
            }
            spectrum.addBins (power.data(), (int) power.size(), sampleRate / size);
        }
    }
    return spectrum;
}

void LongTermSpectrum::addBins (const float* power, int numBins, double binWidthHz, double scaleFactor)
{
    int band = 0;
    double nextEdge = lowerEdge (1);
    const int lastBand = getNumBands() - 1;
    for (int k = 0; k < numBins; ++k)
    {
        const auto frequency = k * binWidthHz;
        while (band < lastBand && frequency >= nextEdge)
            nextEdge = lowerEdge (++band + 1);
        const auto p = scaleFactor * (double) power[k];
        bands[(size_t) band].power += p;
        bands[(size_t) band].weightedFrequency += p * frequency;
    }
}

void LongTermSpectrum::scale (double factor)
{
    for (auto& band : bands)
    {
        band.power *= factor;
        band.weightedFrequency *= factor;
    }
}

void LongTermSpectrum::add (const LongTermSpectrum& other, double weight)
{
    for (size_t i = 0; i < bands.size(); ++i)
    {
        bands[i].power += weight * other.bands[i].power;
        bands[i].weightedFrequency += weight * other.bands[i].weightedFrequency;
    }
}

double LongTermSpectrum::totalPower() const
{
    double sum = 0.0;
    for (const auto& band : bands)
        sum += band.power;
    return sum;
}

bool LongTermSpectrum::isSilent() const
{
    return ! (totalPower() > 0.0);
}
