#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** A sound's long-term power spectrum on a fixed grid of narrow bands (a 96th of an octave from
    20 Hz up, one band below), summed over its channels.

    Each band keeps its power and the power-weighted mean of its frequencies, so a response
    evaluated at that centre sees a tone where the tone is, not at the band's middle. Only the
    spectrum's shape matters to its users: the scale of the powers is arbitrary.

    Built off the audio thread; copying allocates. */
class LongTermSpectrum
{
public:
    struct Band
    {
        double power = 0.0;
        double weightedFrequency = 0.0; // the sum of power × frequency over the band's content
    };

    /** The bands per octave above the lowest edge. */
    static constexpr int bandsPerOctave = 96;
    static constexpr double lowestEdgeHz = 20.0;
    /** The grid reaches past the Nyquist frequency of a 96-kHz source. */
    static constexpr double highestEdgeHz = 50000.0;

    LongTermSpectrum();

    /** White noise at this sample rate: equal power per hertz up to the Nyquist frequency. */
    static LongTermSpectrum flat (double sampleRate);

    /** The spectrum of a whole recording (every sample counted once, in transforms of up to
        2^16 frames, a channel pair in each), as Parseval reads the energy after any filter off it. */
    static LongTermSpectrum ofRecording (const juce::AudioBuffer<float>& audio, int numFrames, double sampleRate);

    /** Adds power spectrum bins: bin k holds the power at k × binWidthHz. */
    void addBins (const float* power, int numBins, double binWidthHz, double scale = 1.0);

    /** Multiplies every band's power by a factor (a running mean's decay). */
    void scale (double factor);

    /** Adds another spectrum on the same grid, times a weight. */
    void add (const LongTermSpectrum& other, double weight);

    bool isSilent() const;
    double totalPower() const;

    int getNumBands() const noexcept { return (int) bands.size(); }
    const Band& getBand (int index) const { return bands[(size_t) index]; }
    /** The band's power-weighted centre in hertz (its middle while it holds no power). */
    double centreFrequency (int index) const;

    /** The band a frequency falls in. */
    static int bandIndex (double frequencyHz);
    /** The lower edge of a band in hertz. */
    static double lowerEdge (int index);

private:
    std::vector<Band> bands;
};
