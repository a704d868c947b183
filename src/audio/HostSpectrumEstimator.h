#pragma once

#include "audio/LongTermSpectrum.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <memory>
#include <vector>

/** A running estimate of the host audio's long-term spectrum, for level matching in pass-through.

    The audio thread hands its samples over through a lock-free FIFO and never waits: what does
    not fit is dropped. A worker thread analyses them in overlapping windows; libebur128 measures
    each window's momentary loudness so that silence and quiet passages are gated out as BS.1770
    gates them (−70 LUFS absolute, −10 LU relative), and the spectra of the windows that pass
    are averaged over a long time constant, so the estimate moves over tens of seconds. */
class HostSpectrumEstimator : private juce::Thread
{
public:
    HostSpectrumEstimator();
    ~HostSpectrumEstimator() override;

    /** With no audio running: empties the FIFO, sets the rate and starts the worker. The
        estimate so far is kept (it is in hertz, whatever the rate). */
    void prepare (double sampleRate);
    /** Stops the worker. */
    void release();

    /** Audio thread: copies samples [start, start + num) of the first two channels (a mono
        buffer into both) into the FIFO. Never allocates, locks or waits. */
    void push (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples) noexcept;

    /** The estimate so far (a copy); silent before any audible audio was analysed. */
    LongTermSpectrum getEstimate() const;

    /** Seconds of host audio analysed and passed by the gates. */
    double getGatedSeconds() const;

    /** Waits until everything pushed so far is analysed (tests, tools). */
    bool waitUntilAnalysed (int timeoutMs) const;

    /** The averaging time constant in seconds of analysed audio. */
    static constexpr double timeConstantSeconds = 20.0;
    static constexpr int windowOrder = 14;

private:
    void run() override;
    bool analyseWaiting();
    void analyseWindow();

    static constexpr int windowSize = 1 << windowOrder;
    static constexpr int hopSize = windowSize / 2;
    static constexpr int fifoFrames = 1 << 17;

    // Shared with the audio thread.
    juce::AbstractFifo fifo { fifoFrames };
    juce::AudioBuffer<float> fifoAudio { 2, fifoFrames };
    std::atomic<bool> busy { false };

    // The worker's own (and prepare's, while the worker is stopped).
    double rate = 0.0;
    struct Meter; // libebur128's state
    std::unique_ptr<Meter> meter;
    juce::dsp::FFT fft { windowOrder };
    juce::AudioBuffer<float> window { 2, windowSize };
    int windowFill = 0;
    std::vector<float> interleaved;
    std::vector<float> hann;
    std::vector<juce::dsp::Complex<float>> transformIn, transformOut;
    std::vector<float> binPower;
    LongTermSpectrum average;
    double gatedEnergy = 0.0; // the running mean of the passing windows' loudness, as energy
    double windowsAveraged = 0.0;

    mutable juce::CriticalSection estimateLock;
    LongTermSpectrum published;
    double gatedSeconds = 0.0;

    JUCE_DECLARE_NON_COPYABLE (HostSpectrumEstimator)
};
