#pragma once

#include "audio/HostSpectrumEstimator.h"
#include "audio/LoudnessCompensation.h"
#include "core/GameSettings.h"

/** What level matching knows of each source, and the compensating gain it gives a peak filter.

    White noise is known exactly (flat), a recording by the spectrum computed when it was loaded,
    the host's audio by the running estimate. Asked on the message thread when a ramp is issued;
    only pushHostAudio runs on the audio thread. */
class LevelMatch
{
public:
    /** With no audio running: the host's rate; starts the host audio's analysis. */
    void prepare (double sampleRate);
    void release();

    /** The loaded recording's whole spectrum (silent when none is loaded). */
    void setRecordingSpectrum (LongTermSpectrum spectrum);

    /** The gain in dB that keeps the source as loud through the voice's peak filter at this
        centre, gain and Q as it is without it; 0 dB when nothing is known of the source. */
    float compensationDb (SoundSource source, float centreHz, float peakGainDb, float q) const;

    /** Audio thread: hands the host's audio to the running estimate. Never waits. */
    void pushHostAudio (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples) noexcept
    {
        hostEstimate.push (buffer, startSample, numSamples);
    }

    HostSpectrumEstimator& getHostEstimate() noexcept { return hostEstimate; }

private:
    double sampleRate = 0.0;
    LongTermSpectrum recordingSpectrum;
    LoudnessCompensation whiteNoise, recording;
    HostSpectrumEstimator hostEstimate;
};
