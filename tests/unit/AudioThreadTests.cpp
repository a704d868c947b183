#include "support/ProcessorHarness.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <malloc.h>
#include <functional>
#include <new>
#include <set>
#include <thread>
#include <vector>

// Counts heap allocations made on a thread while it is being watched, so the tests can show
// that processBlock never allocates, and the bytes allocated on every thread, so they can show
// that nothing leaks.
namespace
{
thread_local bool watching = false;
std::atomic<int> allocationsWhileWatching { 0 };
std::atomic<long> liveBytes { 0 };

void* allocate (std::size_t size)
{
    if (watching)
        ++allocationsWhileWatching;
    if (auto* p = std::malloc (size == 0 ? 1 : size))
    {
        liveBytes += (long) malloc_usable_size (p);
        return p;
    }
    throw std::bad_alloc();
}

void release (void* p) noexcept
{
    if (p != nullptr)
        liveBytes -= (long) malloc_usable_size (p);
    std::free (p);
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }

TEST (AudioThread, ProcessBlockNeverAllocates)
{
    // The counter sees allocations at all.
    allocationsWhileWatching = 0;
    watching = true;
    ::operator delete (::operator new (sizeof (int))); // a call, which no optimiser may leave out
    watching = false;
    ASSERT_EQ (allocationsWhileWatching.load(), 1);

    TestSupport::ScopedTempHome home;
    juce::AudioBuffer<float> audio (2, 22050);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            audio.setSample (ch, i, 0.3f * (float) std::sin (0.05 * i));
    ASSERT_TRUE (TestSupport::writeWav (TestSupport::recordingsFolder().getChildFile ("drums1.wav"), audio, 22050.0));

    for (auto source : { SoundSource::PassThrough, SoundSource::WhiteNoise, SoundSource::Drums1 })
    {
        TestSupport::ProcessorHarness h (48000.0, 512);
        h.processor.selectSource (source);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;

        allocationsWhileWatching = 0;
        for (int b = 0; b < 200; ++b)
        {
            if (b % 20 == 0)
                h.processor.rampTo ((b / 20) % 2 == 0 ? 12.0f : -6.0f, b % 40 == 0 ? 1000.0f : 250.0f);
            if (b % 50 == 25)
                h.processor.rampToFlat();
            watching = true;
            h.processor.processBlock (buffer, midi);
            watching = false;
        }
        EXPECT_EQ (allocationsWhileWatching.load(), 0) << "source " << (int) source;
    }
}

namespace
{
/** Calls processBlock as fast as it can on a thread of its own, as a host's audio thread does. */
class FreeRunningAudio
{
public:
    FreeRunningAudio (BandwrightAudioProcessor& p, std::function<void()> afterBlock = {})
        : processor (p), onBlock (std::move (afterBlock)), thread ([this] { run(); }) {}

    ~FreeRunningAudio() { finish(); }

    void finish()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    /** Waits (on the calling thread) until the audio thread has run this many more blocks. */
    void waitForBlocks (long count) const
    {
        const auto target = blocks.load() + count;
        while (blocks.load() < target)
            std::this_thread::yield();
    }

    std::atomic<long> blocks { 0 };
    std::atomic<bool> allFinite { true };

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, processor.getBlockSize());
        juce::MidiBuffer midi;
        while (running)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        allFinite = false;
            if (onBlock)
                onBlock();
            ++blocks;
        }
    }

    BandwrightAudioProcessor& processor;
    std::function<void()> onBlock;
    std::atomic<bool> running { true };
    std::thread thread;
};
} // namespace

TEST (AudioThread, SwitchingSourcesWhileAudioRunsNeitherStallsNorLeaks)
{
    TestSupport::ScopedTempHome home;
    juce::AudioBuffer<float> audio (2, 44100);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            audio.setSample (ch, i, 0.3f * (float) std::sin (0.01 * (ch + 1) * i));
    ASSERT_TRUE (TestSupport::writeWav (BandwrightAudioProcessor::getRecordingFile (SoundSource::Piano1), audio, 44100.0));
    ASSERT_TRUE (TestSupport::writeWav (BandwrightAudioProcessor::getRecordingFile (SoundSource::Drums1), audio, 22050.0));

    // SoundSource::Piano1 and SoundSource::Drums1 exist, SoundSource::FullMix1 does not; pauses and resumes come in between.
    const SoundSource sequence[] = { SoundSource::Piano1, SoundSource::WhiteNoise, SoundSource::Drums1, SoundSource::PassThrough, SoundSource::FullMix1, SoundSource::Drums1, SoundSource::Piano1 };
    const auto switchMany = [&] (int rounds)
    {
        TestSupport::ProcessorHarness h (48000.0, 256);
        FreeRunningAudio audioThread (h.processor);
        for (int round = 0; round < rounds; ++round)
        {
            for (auto source : sequence)
            {
                h.processor.selectSource (source);
                if (round % 3 == 1)
                    h.processor.setPaused (true);
                audioThread.waitForBlocks (2); // the audio thread keeps running between loads
                h.processor.setPaused (false);
            }
        }
        audioThread.finish();
        EXPECT_TRUE (audioThread.allFinite.load());
        EXPECT_GE (audioThread.blocks.load(), rounds * (long) std::size (sequence) * 2);
    };

    switchMany (2); // one-time allocations (JUCE's timer thread, for one) happen here
    const auto before = liveBytes.load();
    switchMany (12);
    // Every loop is at least 100 kB; a stray message or two in JUCE's queue is far less.
    EXPECT_LT (liveBytes.load() - before, 64 * 1024) << "memory still allocated after the processor is gone";
}

TEST (AudioThread, EveryRampArrivesWholeAndTheGainNeverJumpsWhileAnotherThreadHammers)
{
    // 480 samples at 48 kHz: 10 ms per block.
    TestSupport::ProcessorHarness h (48000.0, 480);
    auto& p = h.processor;
    const auto& voice = p.getVoice();

    struct Block { float targetGain, targetFrequency, gain, frequency; };
    // Every block of a moving ramp and the first block after one; a resting voice only has to
    // hold its target, which is checked as it runs (the audio thread may run thousands of blocks
    // while the other thread waits for the processor).
    std::vector<Block> history;
    history.reserve (1 << 18);
    std::atomic<bool> heldItsTarget { true };
    bool wasMoving = false;
    FreeRunningAudio audioThread (p, [&]
    {
        const Block block { voice.getTargetGainDb(), voice.getTargetFrequency(), voice.getGainDb(), voice.getFrequency() };
        const auto moving = voice.isRampMoving();
        if (! moving && (! juce::exactlyEqual (block.gain, block.targetGain) || ! juce::exactlyEqual (block.frequency, block.targetFrequency)))
            heldItsTarget = false;
        if ((moving || wasMoving) && history.size() < history.capacity())
            history.push_back (block);
        wasMoving = moving;
    });

    // Bursts of ramps as fast as a thread can issue them, each burst followed by a pause long
    // enough for the last ramp to finish.
    struct Issued { float target, frequency; };
    std::vector<Issued> issued;
    juce::Random random (5);
    float frequency = 125.0f;
    for (int burst = 0; burst < 40; ++burst)
    {
        for (int i = 0; i < 50; ++i)
        {
            if (random.nextInt (4) == 0)
            {
                p.rampToFlat();
                issued.push_back ({ 0.0f, frequency });
            }
            else
            {
                const auto gain = random.nextFloat() * 24.0f - 12.0f;
                frequency = (float) (20 + random.nextInt (19980));
                p.rampTo (gain, frequency);
                issued.push_back ({ gain, frequency });
            }
            if (i % 7 == 0)
                std::this_thread::yield();
        }
        audioThread.waitForBlocks (25);
    }
    audioThread.finish();
    ASSERT_LT (history.size(), history.capacity());
    EXPECT_TRUE (heldItsTarget.load());
    ASSERT_GT (history.size(), 40u * 20u);

    // Each target the voice ran is one issued whole, in the order issued; the heard gain moves
    // by at most a 12 dB fade's step per block (12 dB in 0.1 s).
    size_t matched = 0;
    float previousGain = 0.0f;
    for (size_t b = 0; b < history.size(); ++b)
    {
        const auto& block = history[b];
        SCOPED_TRACE ("block " + std::to_string (b));
        while (matched < issued.size()
               && ! (juce::exactlyEqual (issued[matched].target, block.targetGain) && juce::exactlyEqual (issued[matched].frequency, block.targetFrequency)))
            ++matched;
        ASSERT_LT (matched, issued.size()) << "a target never issued: " << block.targetGain << " dB at " << block.targetFrequency << " Hz";
        ASSERT_LE (std::abs (block.gain - previousGain), 1.2f + 1.0e-3f);
        previousGain = block.gain;
    }
    EXPECT_EQ (matched, issued.size() - 1) << "the last ramp issued never ran";
}
