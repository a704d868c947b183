// processBlock cost per sample (stereo, 48 kHz) for pass-through, white noise and a recording in
// blocks of 512, and for a ramp that never rests in blocks of 4096, each beside a bare pair of IIR
// filters over the same buffer in the same run. The "ratio" counter is processBlock's time over
// the bare filters' time. The level-match cases hold a +12 dB question at 8 kHz with level
// matching on (or move the ramp, compensation and all). Last, the loop resampler converting a
// three-minute stereo loop, and the spectrum level matching computes when a 7.68-s loop is loaded.

#include "audio/LongTermSpectrum.h"
#include "audio/LoopResampler.h"
#include "audio/PluginProcessor.h"
#include "support/TestSupport.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <ctime>

namespace
{
constexpr double rate = 48000.0;

void fill (juce::AudioBuffer<float>& b, juce::Random& r)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample (ch, i, r.nextFloat() - 0.5f);
}

void run (benchmark::State& state, SoundSource source, int block = 512, bool rampMoving = false, bool levelMatch = false)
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
    processor.gameSettings.levelMatch = levelMatch;
    if (levelMatch && ! rampMoving)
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

    // The thread's own CPU time: on a machine shared with other work, wall time mostly measures
    // who else ran in between.
    const auto now = []
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec * 1.0e9 + (double) t.tv_nsec;
    };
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
        const auto t0 = now();
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        const auto t1 = now();
        auto l = bareBlock.getSingleChannelBlock (0);
        auto rr = bareBlock.getSingleChannelBlock (1);
        left.process (juce::dsp::ProcessContextReplacing<float> (l));
        right.process (juce::dsp::ProcessContextReplacing<float> (rr));
        benchmark::DoNotOptimize (bareBuffer.getReadPointer (0));
        const auto t2 = now();

        const auto p = t1 - t0;
        processNs += p;
        bareNs += t2 - t1;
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
static void ProcessBlockLevelMatchWhiteNoise (benchmark::State& s) { run (s, SoundSource::WhiteNoise, 512, false, true); }
static void ProcessBlockLevelMatchPassThrough (benchmark::State& s) { run (s, SoundSource::PassThrough, 512, false, true); }
static void ProcessBlockLevelMatchRecording (benchmark::State& s) { run (s, SoundSource::Piano1, 512, false, true); }
static void ProcessBlockLevelMatchRampMoving4096 (benchmark::State& s) { run (s, SoundSource::WhiteNoise, 4096, true, true); }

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
BENCHMARK (ProcessBlockLevelMatchWhiteNoise)->UseManualTime();
BENCHMARK (ProcessBlockLevelMatchPassThrough)->UseManualTime();
BENCHMARK (ProcessBlockLevelMatchRecording)->UseManualTime();
BENCHMARK (ProcessBlockLevelMatchRampMoving4096)->UseManualTime();
BENCHMARK (RecordingSpectrum)->Unit (benchmark::kMillisecond);
BENCHMARK (ConvertThreeMinuteStereoLoop)->Args ({ 44100, 48000 })->Args ({ 96000, 44100 })->Unit (benchmark::kMillisecond)->Iterations (2);

BENCHMARK_MAIN();
