// Opening a user's audio file: how long the message thread is busy per load (starting the
// background import, then handing the finished loop to the player) and how long the whole
// import takes, for 10 s, 1 min and 5 min stereo FLAC files at 44.1 kHz played at 48 kHz.
// The manual time is the whole import; "message_ms" is the message thread's share of it.

#include "audio/AudioFileLoader.h"
#include "audio/RecordingPlayer.h"
#include "support/TestSupport.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <map>

namespace juce::detail
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail

namespace
{
using Clock = std::chrono::steady_clock;

double millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

/** A stereo FLAC of tones and noise, written once per length. */
juce::File flacOfLength (const juce::File& folder, int seconds)
{
    auto file = folder.getChildFile (juce::String (seconds) + "s.flac");
    if (file.existsAsFile())
        return file;
    constexpr double rate = 44100.0;
    juce::FlacAudioFormat flac;
    std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (file.createOutputStream().release(), rate, 2, 16, {}, 5));
    juce::AudioBuffer<float> block (2, 44100);
    juce::Random random (7);
    for (int s = 0; s < seconds; ++s)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block.getNumSamples(); ++i)
                block.setSample (ch, i, 0.3f * (float) std::sin (0.05 * (i + ch)) + 0.1f * (random.nextFloat() - 0.5f));
        writer->writeFromAudioSampleBuffer (block, 0, block.getNumSamples());
    }
    return file;
}

void openFile (benchmark::State& state)
{
    TestSupport::ScopedTempHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    const auto file = flacOfLength (home.folder(), (int) state.range (0));

    AudioFileLoader loader;
    RecordingPlayer player;
    player.prepare (48000.0);
    double messageMs = 0.0;
    bool done = false;
    loader.onLoaded = [&] (AudioFileLoader::Loaded& loaded) {
        const auto start = Clock::now();
        player.adopt (std::move (loaded.copy), std::move (loaded.result.audio), loaded.result.sampleRate, file.getFileName());
        messageMs += millisecondsSince (start);
        done = true;
    };

    for (auto _ : state)
    {
        done = false;
        messageMs = 0.0;
        const auto start = Clock::now();
        loader.load (file, 48000.0);
        messageMs += millisecondsSince (start);
        while (! done)
            if (! juce::detail::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        state.SetIterationTime (millisecondsSince (start) / 1000.0);
        state.counters["message_ms"] = messageMs;
    }
    state.counters["loop_frames"] = player.getLoopLength();
}
} // namespace

BENCHMARK (openFile)->Arg (10)->Arg (60)->Arg (300)->Iterations (2)->UseManualTime()->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
