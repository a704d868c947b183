#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstdint>

/** What the game's EQ does to a signal: one peak curve on the first two channels that a ramp
    moves, the output gain, the white-noise source and the level meter.

    A plain DSP class for one thread (the audio thread, or a test): it knows nothing of the
    processor or of how the commands reached it. Time is counted in samples processed, so the
    ramp runs at the same speed whatever block sizes the host delivers, and while it moves the
    filter's coefficients follow it every rampStepSamples samples. */
class EqVoice
{
public:
    static constexpr float rampLengthSeconds = 0.2f; // fade out to flat in half of it, in by all of it
    static constexpr float filterQ = 2.0f;
    static constexpr float whiteNoiseScale = 0.4f;
    static constexpr float gainFloorDb = -100.0f;
    static constexpr int rampStepSamples = 32;
    static constexpr int maxChannels = 2;

    EqVoice();

    /** Sizes the filters and clears their state; the curve in use and a running ramp are kept. */
    void prepare (double sampleRate, int maximumBlockSize);
    /** Clears the filters' state. */
    void reset() noexcept;

    //==============================================================================
    /** Fades the curve heard now to flat at its own centre within half the ramp, moves the centre
        while flat, and fades in to the new curve by the end of the ramp. A compensating gain
        (level matching) follows the same timeline: from the one heard to 0 dB and in to the new. */
    void rampTo (float gainDb, float frequencyHz, float compensationDb = 0.0f) noexcept;
    /** rampTo 0 dB at the centre the last ramp was heading for. */
    void rampToFlat() noexcept;
    /** Follows an edited target without starting over: a fade-out that is running keeps running
        towards the new target; a curve at the target's centre glides from the gain heard to the
        target within one ramp length; any other curve fades out from what is heard, as rampTo. */
    void retarget (float gainDb, float frequencyHz, float compensationDb = 0.0f) noexcept;

    //==============================================================================
    /** Writes white noise (flat spectrum, zero mean, within +-whiteNoiseScale / 2) over samples
        [start, start + num) of the first two channels. */
    void fillWithNoise (juce::AudioBuffer<float>&, int startSample, int numSamples) noexcept;

    /** Filters samples [start, start + num) of the buffer's first two channels in place while
        advancing the ramp by num samples, then applies the output gain to those channels and
        measures channel 0. Non-finite input is treated as silence; a filter whose state has gone
        non-finite starts again from silence. Channels beyond the second are not touched. */
    void process (juce::AudioBuffer<float>&, int startSample, int numSamples) noexcept;

    void setOutputGain (float linearGain) noexcept { outputGain = linearGain; }

    //==============================================================================
    /** The gain and centre heard at the last processed sample. */
    float getGainDb() const noexcept { return gainDb; }
    float getFrequency() const noexcept { return centre; }
    /** Where the ramp is heading. */
    float getTargetGainDb() const noexcept { return targetGainDb; }
    float getTargetFrequency() const noexcept { return targetCentre; }
    /** The compensating gain heard at the last processed sample, in dB (0 without level matching). */
    float getCompensationDb() const noexcept { return compensationDb; }
    bool isRampMoving() const noexcept { return stage != Stage::resting; }

    /** RMS of channel 0 over the last process call that had samples, in dB, floored at
        gainFloorDb; a call with no samples keeps the previous figure. */
    float getLevelDb() const noexcept { return levelDb; }

    /** Counts the filters' recoveries from a non-finite state (for tests and the log). */
    int getFilterResets() const noexcept { return filterResets; }

private:
    enum class Stage
    {
        resting,
        fadingOut, // from startGainDb at the old centre down to 0 dB
        fadingIn,  // from 0 dB up to targetGainDb at targetCentre
        gliding    // from startGainDb to targetGainDb at the same centre
    };

    void startFadeOut (float gainDb, float frequencyHz, float compensationDb) noexcept;
    /** Starts a stage from what is heard towards the given curve. */
    void startStage (Stage, float gainDb, float frequencyHz, float compensationDb) noexcept;
    void applyCompensation (juce::dsp::AudioBlock<float>, float fromDb, float toDb) noexcept;
    /** A value that follows the ramp's timeline from its start value (heard when the ramp was
        issued) to its target value; the curve's gain is one, and any gain added later is another. */
    float followRamp (float startValue, float targetValue) const noexcept;
    int samplesLeftInStage() const noexcept;
    void advance (int samples) noexcept;
    void applyCoefficients() noexcept;
    void filterRange (juce::dsp::AudioBlock<float>) noexcept;

    using FilterPair = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;
    FilterPair filters;

    double sampleRate = 44100.0;
    std::int64_t halfRampSamples = 4410;

    Stage stage = Stage::resting;
    std::int64_t elapsed = 0; // samples into the current stage
    float startGainDb = 0.0f;
    float targetGainDb = 0.0f;
    float targetCentre = 125.0f;
    float startCompensationDb = 0.0f;
    float targetCompensationDb = 0.0f;

    float gainDb = 0.0f;
    float centre = 125.0f;
    float compensationDb = 0.0f;
    float cachedFrequency = -1.0f; // the centre alpha and cosineTerm were computed for
    float alpha = 0.0f;
    float cosineTerm = 0.0f;
    float outputGain = 1.0f;
    float levelDb = gainFloorDb;
    int filterResets = 0;

    std::array<std::uint32_t, 8> noiseLanes {};
};
