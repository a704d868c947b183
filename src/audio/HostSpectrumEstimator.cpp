/*
 * Carries stereo host audio from the audio thread's push, through a lock-free ring, to a
 * low-priority worker that copies it into a half-overlapping window. The worker also feeds every
 * sample to a momentary loudness meter, and each time the window fills it gates it on loudness and
 * folds its power spectrum into a running average. Readers see only a published copy and the gated
 * seconds, both under estimateLock. prepare resets the FIFO and rebuilds the meter, so it must run
 * while no audio is pushed.
 */
#include "audio/HostSpectrumEstimator.h"

#include <ebur128.h>

#include <cmath>

struct HostSpectrumEstimator::Meter
{
    explicit Meter (double rate) : state (ebur128_init (2, (unsigned long) std::lround (rate), EBUR128_MODE_M)) {}
    ~Meter()
    {
        if (state != nullptr)
            ebur128_destroy (&state);
    }

    ebur128_state* state;

    JUCE_DECLARE_NON_COPYABLE (Meter)
};

HostSpectrumEstimator::HostSpectrumEstimator()
    : juce::Thread ("Bandwright host spectrum")
{
    interleaved.resize ((size_t) hopSize * 2);
    transformIn.resize ((size_t) windowSize);
    transformOut.resize ((size_t) windowSize);
    binPower.resize ((size_t) windowSize / 2 + 1);

    // A periodic Hann window: overlapped by half, its copies sum to a constant.
    hann.resize ((size_t) windowSize);
    for (int i = 0; i < windowSize; ++i)
        hann[(size_t) i] = (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / windowSize));
}

HostSpectrumEstimator::~HostSpectrumEstimator()
{
    release();
}

void HostSpectrumEstimator::prepare (double sampleRate)
{
    release();

    fifo.reset();
    windowFill = 0;
    rate = sampleRate;
    meter.reset();
    if (rate > 0.0)
        meter = std::make_unique<Meter> (rate);

    // Without a usable meter the worker stays stopped, which lets the analysis code use
    // meter->state unchecked.
    if (meter != nullptr && meter->state != nullptr)
        startThread (juce::Thread::Priority::low);
}

void HostSpectrumEstimator::release()
{
    stopThread (2000);
}

void HostSpectrumEstimator::push (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples) noexcept
{
    if (buffer.getNumChannels() <= 0 || numSamples <= 0)
        return;

    // What does not fit is dropped: the estimate is long-term, the audio thread must not wait.
    const auto scope = fifo.write (juce::jmin (numSamples, fifo.getFreeSpace()));
    const auto* left = buffer.getReadPointer (0, startSample);
    // A mono buffer reads channel 0 for both sides.
    const auto* right = buffer.getNumChannels() > 1 ? buffer.getReadPointer (1, startSample) : left;
    // A write that wraps the ring comes in two parts; the second continues in the input where the
    // first ended.
    if (scope.blockSize1 > 0)
    {
        fifoAudio.copyFrom (0, scope.startIndex1, left, scope.blockSize1);
        fifoAudio.copyFrom (1, scope.startIndex1, right, scope.blockSize1);
    }
    if (scope.blockSize2 > 0)
    {
        fifoAudio.copyFrom (0, scope.startIndex2, left + scope.blockSize1, scope.blockSize2);
        fifoAudio.copyFrom (1, scope.startIndex2, right + scope.blockSize1, scope.blockSize2);
    }
}

LongTermSpectrum HostSpectrumEstimator::getEstimate() const
{
    const juce::ScopedLock sl (estimateLock);
    return published;
}

double HostSpectrumEstimator::getGatedSeconds() const
{
    const juce::ScopedLock sl (estimateLock);
    return gatedSeconds;
}

bool HostSpectrumEstimator::waitUntilAnalysed (int timeoutMs) const
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    // busy covers frames already taken from the FIFO but not yet analysed. The wait gives up past
    // the deadline, or when the worker is not running, as after a prepare that made no meter.
    while (fifo.getNumReady() > 0 || busy.load())
    {
        if (juce::Time::getMillisecondCounter() > deadline || ! isThreadRunning())
            return false;
        juce::Thread::sleep (1);
    }
    return true;
}

void HostSpectrumEstimator::run()
{
    while (! threadShouldExit())
    {
        // The worker waits only when nothing was ready, so a backlog drains without pauses.
        if (! analyseWaiting())
            wait (50);
    }
}

bool HostSpectrumEstimator::analyseWaiting()
{
    busy = true;
    // No more than the window's free space is taken; the rest waits for the next call.
    const auto wanted = juce::jmin (fifo.getNumReady(), windowSize - windowFill);
    if (wanted <= 0)
    {
        busy = false;
        return false;
    }

    {
        const auto scope = fifo.read (wanted);
        int done = 0;
        for (auto [start, count] : { std::pair { scope.startIndex1, scope.blockSize1 }, std::pair { scope.startIndex2, scope.blockSize2 } })
        {
            for (int ch = 0; ch < 2; ++ch)
                window.copyFrom (ch, windowFill + done, fifoAudio, ch, start, count);
            done += count;
        }
    }

    // The meter hears every sample once, in order, as they arrive.
    for (int offset = 0; offset < wanted; offset += hopSize)
    {
        // Chunks are at most hopSize frames, because interleaved holds exactly hopSize stereo
        // frames.
        const auto count = juce::jmin (hopSize, wanted - offset);
        const auto* left = window.getReadPointer (0, windowFill + offset);
        const auto* right = window.getReadPointer (1, windowFill + offset);
        for (int i = 0; i < count; ++i)
        {
            interleaved[(size_t) (2 * i)] = left[i];
            interleaved[(size_t) (2 * i + 1)] = right[i];
        }
        ebur128_add_frames_float (meter->state, interleaved.data(), (size_t) count);
    }
    windowFill += wanted;

    // After the first window, windowFill restarts at hopSize. Each later window then needs only
    // 8192 new frames for its 16384-sample spectrum.
    if (windowFill == windowSize)
    {
        analyseWindow();
        // Keep the later half: the next window overlaps it.
        for (int ch = 0; ch < 2; ++ch)
            window.copyFrom (ch, 0, window, ch, hopSize, windowSize - hopSize);
        windowFill = windowSize - hopSize;
    }
    busy = false;
    return true;
}

void HostSpectrumEstimator::analyseWindow()
{
    // The gates, on the loudness of the last 400 ms (the window's later part).
    double loudness = -HUGE_VAL;
    if (ebur128_loudness_momentary (meter->state, &loudness) != EBUR128_SUCCESS || ! std::isfinite (loudness) || loudness < -70.0)
        return;
    // This inverts BS.1770's loudness formula, including its -0.691 offset.
    const auto energy = std::pow (10.0, (loudness + 0.691) / 10.0);
    // A tenth of the running energy is the -10 LU relative gate; the first window to pass has
    // nothing to compare against.
    if (gatedEnergy > 0.0 && energy < gatedEnergy * 0.1)
        return;

    const auto* left = window.getReadPointer (0);
    const auto* right = window.getReadPointer (1);
    for (int i = 0; i < windowSize; ++i)
        transformIn[(size_t) i] = { left[i] * hann[(size_t) i], right[i] * hann[(size_t) i] };
    fft.perform (transformIn.data(), transformOut.data(), false);
    for (int k = 0; k <= windowSize / 2; ++k)
    {
        const auto a = std::norm (transformOut[(size_t) k]);
        // For z = l + i·r, |Z[k]|² + |Z[N−k]|² equals 2(|L[k]|² + |R[k]|²). The mask maps k = 0 to
        // bin 0 rather than N. At k = 0 and k = N/2 both indices name one bin, counted twice,
        // hence the 0.5.
        const auto b = std::norm (transformOut[(size_t) ((windowSize - k) & (windowSize - 1))]);
        binPower[(size_t) k] = (k == 0 || k == windowSize / 2 ? 0.5f : 1.0f) * (a + b);
    }

    // A running mean at first, then an exponential one over the time constant: the estimate is
    // usable after the first window and later moves only slowly.
    const auto hopSeconds = hopSize / rate;
    windowsAveraged += 1.0;
    // At 48 kHz a hop is about 0.171 s, so the exponential weight is 0.171 / 20 ≈ 0.0085. 1/n
    // stays larger until about window 117.
    const auto weight = juce::jmax (1.0 / windowsAveraged, hopSeconds / timeConstantSeconds);
    average.scale (1.0 - weight);
    // rate / windowSize is the bin spacing, 48000 / 16384 ≈ 2.93 Hz.
    average.addBins (binPower.data(), (int) binPower.size(), rate / windowSize, weight);
    gatedEnergy = gatedEnergy * (1.0 - weight) + energy * weight;

    const juce::ScopedLock sl (estimateLock);
    published = average;
    // Each passing window adds one hop of time, since its earlier half was already counted with
    // the window before.
    gatedSeconds += hopSeconds;
}
