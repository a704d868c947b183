#include "audio/PluginProcessor.h"
#include "core/LogManager.h"
#include "core/QuitSignalHandler.h"
#include "core/Utils.h"

#include <cmath>

BandwrightAudioProcessor::BandwrightAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "Parameters", createParameterLayout())
{
    formatManager.registerBasicFormats();

    // Start both filters flat with second-order peak coefficients, so that the audio thread
    // only ever overwrites coefficient storage of the size it already has.
    const auto flat = juce::dsp::IIR::ArrayCoefficients<float>::makePeakFilter (44100.0, 125.0f, filterQ, 1.0f);
    leftChain.get<0>().coefficients = new juce::dsp::IIR::Coefficients<float> (flat);
    rightChain.get<0>().coefficients = new juce::dsp::IIR::Coefficients<float> (flat);
    leftChain.reset();
    rightChain.reset();

    LogManager::getInstance().initialise ("BWRDebugLog.txt");

    if (wrapperType == wrapperType_Standalone)
    {
        // The standalone app mutes its input against feedback: start on a sound of our own.
        gameSettings.soundSource = freePlaySoundSource();
        loadSoundSource();

        if (juce::JUCEApplicationBase::getInstance() != nullptr)
            quitSignalHandler = std::make_unique<QuitSignalHandler> (&QuitSignalHandler::requestApplicationQuit);
    }
}

BandwrightAudioProcessor::~BandwrightAudioProcessor()
{
    // No signal may reach a quit handler of a processor that is going.
    quitSignalHandler.reset();
}

juce::AudioProcessorValueTreeState::ParameterLayout BandwrightAudioProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "Peak Freq", 1 }, "Peak Freq",
                                                             juce::NormalisableRange<float> (20.0f, 20000.0f, 1.0f, 0.25f), 750.0f));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "Peak Gain", 1 }, "Peak Gain",
                                                             juce::NormalisableRange<float> (-24.0f, 24.0f, 0.5f, 1.0f), 12.0f));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "Bypass", 2 }, "Bypass", false));
    return layout;
}

void BandwrightAudioProcessor::prepareToPlay (double sampleRate, int)
{
    // A new rate converts the kept recording again, here and not on the audio thread.
    transportSource.prepare (sampleRate);
    leftChain.reset();
    rightChain.reset();
}

void BandwrightAudioProcessor::releaseResources()
{
    // Keep the loaded recording: after the next prepareToPlay the loop plays on.
}

void BandwrightAudioProcessor::applyPeakCoefficients (FilterChain& chain, double sampleRate, float frequency, float gainFactor)
{
    // The array form computes the cookbook coefficients without allocating; assigning them
    // reuses the existing coefficient storage.
    *chain.get<0>().coefficients = juce::dsp::IIR::ArrayCoefficients<float>::makePeakFilter (sampleRate, frequency, filterQ, gainFactor);
}

void BandwrightAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    for (auto ch = getTotalNumInputChannels(); ch < numChannels; ++ch)
        buffer.clear (ch, 0, numSamples);

    const auto source = gameSettings.soundSource.load();
    if (source == SoundSource::WhiteNoise)
    {
        if (gameSettings.isPaused)
            return;

        auto* left = numChannels > 0 ? buffer.getWritePointer (0) : nullptr;
        auto* right = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;
        for (int i = 0; i < numSamples; ++i)
        {
            // Centred on zero so that pausing and resuming never jumps by a DC offset.
            if (left != nullptr)
                left[i] = noiseRandom.nextFloat() - 0.5f;
            if (right != nullptr)
                right[i] = noiseRandom.nextFloat() - 0.5f;
        }
        for (int ch = 0; ch < numChannels; ++ch)
            buffer.applyGain (ch, 0, numSamples, whiteNoiseScale);
    }
    else if (source != SoundSource::PassThrough)
    {
        transportSource.render (buffer, numSamples);
    }

    const auto sampleRate = getSampleRate();
    if (sampleRate > 0.0)
    {
        advanceRamp (sampleRate);
        const float gain = currentGainDb;

        const float factor = gain > gainFloorDb ? std::pow (10.0f, gain / 20.0f) : 0.0f;
        // Whole hertz as the game asks; kept below Nyquist so a low host rate cannot make the filter unstable.
        const auto nyquistLimit = static_cast<float> (sampleRate * 0.499);
        const auto frequency = juce::jlimit (1.0f, nyquistLimit, static_cast<float> (static_cast<int> (currentFrequency.load())));

        applyPeakCoefficients (leftChain, sampleRate, frequency, factor);
        if (numChannels >= 2)
            applyPeakCoefficients (rightChain, sampleRate, frequency, factor);
    }

    if (numChannels >= 1 && numSamples > 0)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        auto left = block.getSingleChannelBlock (0);
        leftChain.process (juce::dsp::ProcessContextReplacing<float> (left));
        if (numChannels >= 2)
        {
            auto right = block.getSingleChannelBlock (1);
            rightChain.process (juce::dsp::ProcessContextReplacing<float> (right));
        }
    }

    const float gainFactor = gameSettings.outputGain;
    for (int ch = 0; ch < numChannels; ++ch)
        buffer.applyGain (ch, 0, numSamples, gainFactor);

    float level = gainFloorDb;
    if (numSamples >= 1 && numChannels >= 1)
    {
        const auto* data = buffer.getReadPointer (0);
        double sum = 0.0;
        for (int i = 0; i < numSamples; ++i)
            sum += static_cast<double> (data[i]) * static_cast<double> (data[i]);
        const auto rms = std::sqrt (sum / numSamples);
        if (rms > 0.0)
            level = juce::jmax (gainFloorDb, static_cast<float> (20.0 * std::log10 (rms)));
    }
    outputLevelDb = level;
}

void BandwrightAudioProcessor::advanceRamp (double sampleRate)
{
    Ramp incoming;
    if (rampMailbox.read (incoming))
    {
        rampProgress.ramp = incoming;
        rampProgress.elapsedSeconds = 0.0f;
    }

    // The ramp advances by the prepared block size, as the host promised to deliver.
    rampProgress.elapsedSeconds += static_cast<float> (static_cast<double> (getBlockSize()) / sampleRate);
    const auto& ramp = rampProgress.ramp;
    const float elapsed = rampProgress.elapsedSeconds;
    const float p = juce::jmin (1.0f, elapsed / rampLengthSeconds);
    float gain;
    if (elapsed <= rampLengthSeconds / 2.0f)
    {
        gain = ramp.startGainDb * (1.0f - 2.0f * p);
    }
    else
    {
        currentFrequency = ramp.targetFrequency;
        gain = ramp.targetGainDb * (2.0f * p - 1.0f);
    }
    currentGainDb = gain;
}

void BandwrightAudioProcessor::issueRamp (float startGainDb, float targetGainDb, float targetFrequency)
{
    rampStartGainDb = startGainDb;
    rampTargetGainDb = targetGainDb;
    rampTargetFrequency = targetFrequency;
    rampMailbox.write ({ ++rampsIssued, startGainDb, targetGainDb, targetFrequency });
}

void BandwrightAudioProcessor::rampTo (float gainDb, float frequencyHz)
{
    issueRamp (currentGainDb.load(), gainDb, frequencyHz);
}

void BandwrightAudioProcessor::rampToFlat()
{
    issueRamp (currentGainDb.load(), 0.0f, rampTargetFrequency.load());
}

void BandwrightAudioProcessor::retargetRamp (float gainDb, float frequencyHz)
{
    issueRamp (rampStartGainDb.load(), gainDb, frequencyHz);
}

juce::String BandwrightAudioProcessor::getRecordingFileName (int value)
{
    if (! GameVocabulary::isValidSoundSource (value))
        return {};
    const auto* name = GameVocabulary::soundSourceRow (static_cast<SoundSource> (value)).fileName;
    return name != nullptr ? juce::String (name) : juce::String();
}

juce::File BandwrightAudioProcessor::getRecordingFile (int value)
{
    const auto name = getRecordingFileName (value);
    if (name.isEmpty())
        return {};
    return Utils::recordingsFolder().getChildFile (name);
}

void BandwrightAudioProcessor::loadSoundSource()
{
    transportSource.clear();

    const auto file = getRecordingFile (gameSettings.soundSource.load());
    if (file == juce::File() || ! file.existsAsFile())
        return;

    for (int i = 0; i < formatManager.getNumKnownFormats(); ++i)
    {
        auto* format = formatManager.getKnownFormat (i);
        if (! format->canHandleFile (file))
            continue;

        auto stream = std::make_unique<juce::FileInputStream> (file);
        if (! stream->openedOk())
            continue;

        std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (stream.release(), true));
        if (reader == nullptr)
            continue;

        // Decoded whole here, so the audio thread never reads the file. An empty file stays silent.
        transportSource.load (*reader, file.getFileName());
        return;
    }
}

SoundSource BandwrightAudioProcessor::freePlaySoundSource() const
{
    if (wrapperType != wrapperType_Standalone)
        return SoundSource::PassThrough;

    return getRecordingFile (SoundSource::FullMix1).existsAsFile() ? SoundSource::FullMix1 : SoundSource::WhiteNoise;
}
