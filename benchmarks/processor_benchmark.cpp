// processBlock cost per sample (stereo, 512 samples, 48 kHz) for pass-through, white noise
// and a recording, each beside a bare pair of IIR filters over the same buffer in the same run.
// The "ratio" counter is processBlock's time over the bare filters' time. The level-match cases
// hold a +12 dB question at 8 kHz with level matching on. RecordingSpectrum times the spectrum
// level matching computes when a 7.68-s loop is loaded.

#include "audio/LongTermSpectrum.h"
#include "audio/PluginProcessor.h"
#include "support/TestSupport.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <chrono>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

void fill (juce::AudioBuffer<float>& b, juce::Random& r)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample (ch, i, r.nextFloat() - 0.5f);
}

void run (benchmark::State& state, SoundSource source, bool levelMatch = false)
{
    // Never the real user's files: the log and the recording live under a temporary home.
    TestSupport::ScopedTempHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    BandwrightAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, rate, block);
    processor.prepareToPlay (rate, block);

    // A recording of our own: a second of noise at 44.1 kHz, which the loader converts to 48 kHz.
    if (source != PassThrough && source != WhiteNoise)
    {
        juce::AudioBuffer<float> audio (2, 44100);
        juce::Random r (3);
        fill (audio, r);
        TestSupport::writeWav (BandwrightAudioProcessor::getRecordingFile (source), audio, 44100.0);
    }
    processor.gameSettings.soundSource = source;
    processor.gameSettings.outputGain = 1.0f; // the same buffer goes round: keep its level steady
    processor.loadSoundSource();
    processor.gameSettings.levelMatch = levelMatch;
    if (levelMatch)
        processor.rampTo (12.0f, 8000.0f);

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    juce::Random r (1);
    fill (buffer, r);

    // The reference: two filters with fixed coefficients (unity gain, so the buffer stays bounded).
    const auto unity = juce::dsp::IIR::Coefficients<float>::makePeakFilter (rate, 2000.0f, 2.0f, 1.0f);
    juce::dsp::IIR::Filter<float> left (unity), right (unity);
    juce::AudioBuffer<float> bareBuffer (buffer);
    juce::dsp::AudioBlock<float> bareBlock (bareBuffer);

    using Clock = std::chrono::steady_clock;
    double processNs = 0.0, bareNs = 0.0;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        const auto t1 = Clock::now();
        auto l = bareBlock.getSingleChannelBlock (0);
        auto rr = bareBlock.getSingleChannelBlock (1);
        left.process (juce::dsp::ProcessContextReplacing<float> (l));
        right.process (juce::dsp::ProcessContextReplacing<float> (rr));
        benchmark::DoNotOptimize (bareBuffer.getReadPointer (0));
        const auto t2 = Clock::now();

        const auto p = std::chrono::duration<double, std::nano> (t1 - t0).count();
        processNs += p;
        bareNs += std::chrono::duration<double, std::nano> (t2 - t1).count();
        state.SetIterationTime (p * 1.0e-9);
    }

    const auto n = (double) state.iterations() * block;
    state.counters["ns_per_sample"] = processNs / n;
    state.counters["bare_filters_ns_per_sample"] = bareNs / n;
    state.counters["ratio_to_bare_filters"] = bareNs > 0.0 ? processNs / bareNs : 0.0;
}
} // namespace

static void ProcessBlockPassThrough (benchmark::State& s) { run (s, PassThrough); }
static void ProcessBlockLevelMatchWhiteNoise (benchmark::State& s) { run (s, WhiteNoise, true); }
static void ProcessBlockLevelMatchPassThrough (benchmark::State& s) { run (s, PassThrough, true); }
static void ProcessBlockLevelMatchRecording (benchmark::State& s) { run (s, Piano1, true); }

static void RecordingSpectrum (benchmark::State& state)
{
    // Four bars at 125 BPM, stereo, 44.1 kHz: the length of every shipped loop.
    juce::AudioBuffer<float> loop (2, 338688);
    juce::Random r (5);
    fill (loop, r);
    for (auto _ : state)
    {
        auto spectrum = LongTermSpectrum::ofRecording (loop, loop.getNumSamples(), 44100.0);
        benchmark::DoNotOptimize (spectrum.totalPower());
    }
}
static void ProcessBlockWhiteNoise (benchmark::State& s) { run (s, WhiteNoise); }
static void ProcessBlockRecording (benchmark::State& s) { run (s, Piano1); }

BENCHMARK (ProcessBlockPassThrough)->UseManualTime();
BENCHMARK (ProcessBlockWhiteNoise)->UseManualTime();
BENCHMARK (ProcessBlockRecording)->UseManualTime();
BENCHMARK (ProcessBlockLevelMatchWhiteNoise)->UseManualTime();
BENCHMARK (ProcessBlockLevelMatchPassThrough)->UseManualTime();
BENCHMARK (ProcessBlockLevelMatchRecording)->UseManualTime();
BENCHMARK (RecordingSpectrum)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
