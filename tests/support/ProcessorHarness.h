#pragma once

#include "audio/PluginProcessor.h"

#include <cmath>
#include <functional>

namespace TestSupport
{
/** Drives a real processor block by block, the way a host does. */
struct ProcessorHarness
{
    explicit ProcessorHarness (double rate = 48000.0, int block = 480, int channels = 2)
        : sampleRate (rate), blockSize (block), numChannels (channels)
    {
        processor.setPlayConfigDetails (2, 2, rate, block);
        processor.prepareToPlay (rate, block);
    }

    /** Processes one block whose input comes from generator(channel, sampleIndex). */
    juce::AudioBuffer<float>& process (const std::function<float (int, juce::int64)>& generator, int numSamples = -1)
    {
        const int n = numSamples < 0 ? blockSize : numSamples;
        buffer.setSize (numChannels, n, false, false, true);
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, generator ? generator (ch, position + i) : 0.0f);
        position += n;
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        return buffer;
    }

    /** Processes silence (or the generator) for about the given time. */
    void run (double seconds, const std::function<float (int, juce::int64)>& generator = {})
    {
        const auto blocks = (int) std::ceil (seconds * sampleRate / blockSize);
        for (int b = 0; b < blocks; ++b)
            process (generator);
    }

    std::function<float (int, juce::int64)> sine (double frequency, float amplitude = 0.5f) const
    {
        const auto rate = sampleRate;
        return [=] (int, juce::int64 i) {
            return amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * (double) i / rate);
        };
    }

    /** Gain in dB that the processor applies to a sine on one channel, measured in steady state. */
    double measureGainDb (double frequency, double seconds = 0.5, int channel = 0)
    {
        auto input = sine (frequency);
        run (0.1, input); // let the filter settle on this signal
        double in = 0.0, out = 0.0;
        const auto blocks = (int) std::ceil (seconds * sampleRate / blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            const auto start = position;
            auto& result = process (input);
            for (int i = 0; i < result.getNumSamples(); ++i)
            {
                const auto x = (double) input (channel, start + i);
                const auto y = (double) result.getSample (channel, i);
                in += x * x;
                out += y * y;
            }
        }
        return 10.0 * std::log10 (out / in);
    }

    BandwrightAudioProcessor processor;
    double sampleRate;
    int blockSize;
    int numChannels;
    juce::int64 position = 0;
    juce::AudioBuffer<float> buffer;
};
} // namespace TestSupport
