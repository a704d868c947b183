#include "support/ProcessorHarness.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Counts heap allocations made on a thread while it is being watched, so the tests can show
// that processBlock never allocates.
namespace
{
thread_local bool watching = false;
std::atomic<int> allocationsWhileWatching { 0 };

void* allocate (std::size_t size)
{
    if (watching)
        ++allocationsWhileWatching;
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

TEST (AudioThread, ProcessBlockNeverAllocates)
{
    // The counter sees allocations at all.
    allocationsWhileWatching = 0;
    watching = true;
    delete new int (1);
    watching = false;
    ASSERT_EQ (allocationsWhileWatching.load(), 1);

    TestSupport::ScopedTempHome home;
    juce::AudioBuffer<float> audio (2, 22050);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            audio.setSample (ch, i, 0.3f * (float) std::sin (0.05 * i));
    ASSERT_TRUE (TestSupport::writeWav (TestSupport::recordingsFolder().getChildFile ("drums1.wav"), audio, 22050.0));

    for (auto source : { PassThrough, WhiteNoise, Drums1 })
    {
        TestSupport::ProcessorHarness h (48000.0, 512);
        h.processor.gameSettings.soundSource = source;
        h.processor.loadSoundSource();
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
