// processBlock cost per sample (stereo, 48 kHz) for pass-through, white noise and a recording in
// blocks of 512, and for a ramp that never rests in blocks of 4096, each beside a bare pair of IIR
// filters over the same buffer in the same run. The "ratio" counter is processBlock's time over
// the bare filters' time. Last, the loop resampler converting a three-minute stereo loop.

#include "audio/LoopResampler.h"
#include "audio/PluginProcessor.h"
#include "support/TestSupport.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <chrono>

namespace
{
constexpr double rate = 48000.0;

void fill (juce::AudioBuffer<float>& b, juce::Random& r)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample (ch, i, r.nextFloat() - 0.5f);
}

void run (benchmark::State& state, SoundSource source, int block = 512, bool rampMoving = false)
{
    // Never the real user's files: the log and the recording live under a temporary home.
    TestSupport::ScopedTempHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    BandwrightAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, rate, block);
    processor.prepareToPlay (rate, block);

    // A recording of our own: a second of noise at 44.1 kHz, which the loader converts to 48 kHz.
    if (source != SoundSource::PassThrough && source != SoundSource::WhiteNoise)
    {
        juce::AudioBuffer<float> audio (2, 44100);
        juce::Random r (3);
        fill (audio, r);
        TestSupport::writeWav (BandwrightAudioProcessor::getRecordingFile (source), audio, 44100.0);
    }
    processor.gameSettings.outputGain = 1.0f; // the same buffer goes round: keep its level steady
    processor.selectSource (source);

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
    bool up = false;
    for (auto _ : state)
    {
        if (rampMoving)
        {
            // A new ramp before every block: the curve never rests, so its coefficients are
            // recomputed all through every block.
            up = ! up;
            processor.rampTo (up ? 12.0f : -12.0f, up ? 2000.0f : 1000.0f);
        }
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

static void ProcessBlockPassThrough (benchmark::State& s) { run (s, SoundSource::PassThrough); }
static void ProcessBlockWhiteNoise (benchmark::State& s) { run (s, SoundSource::WhiteNoise); }
static void ProcessBlockRecording (benchmark::State& s) { run (s, SoundSource::Piano1); }
static void ProcessBlockRampMoving4096 (benchmark::State& s) { run (s, SoundSource::PassThrough, 4096, true); }

static void ConvertThreeMinuteStereoLoop (benchmark::State& state)
{
    const auto from = (double) state.range (0), to = (double) state.range (1);
    const auto length = (int) (180.0 * from);
    juce::AudioBuffer<float> loop (2, length);
    juce::Random r (9);
    fill (loop, r);
    const auto converted = LoopResampler::convertedLength (length, from, to);
    for (auto _ : state)
    {
        auto out = LoopResampler::convert (loop, length, converted);
        benchmark::DoNotOptimize (out.getReadPointer (0));
    }
}

BENCHMARK (ProcessBlockPassThrough)->UseManualTime();
BENCHMARK (ProcessBlockWhiteNoise)->UseManualTime();
BENCHMARK (ProcessBlockRecording)->UseManualTime();
BENCHMARK (ProcessBlockRampMoving4096)->UseManualTime();
BENCHMARK (ConvertThreeMinuteStereoLoop)->Args ({ 44100, 48000 })->Args ({ 96000, 44100 })->Unit (benchmark::kMillisecond)->Iterations (2);

BENCHMARK_MAIN();
