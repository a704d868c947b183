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

    LogManager::getInstance().initialise ("BWRDebugLog.txt");

    if (wrapperType == wrapperType_Standalone)
    {
        // The standalone app mutes its input against feedback: start on a sound of our own.
        selectSource (freePlaySoundSource());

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

bool BandwrightAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto servable = [] (const juce::AudioChannelSet& set)
    {
        return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
    };
    return layouts.inputBuses.size() == 1 && layouts.outputBuses.size() == 1
           && servable (layouts.getMainInputChannelSet()) && servable (layouts.getMainOutputChannelSet());
}

void BandwrightAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // A new rate converts the kept recording again, here and not on the audio thread.
    recordingPlayer.prepare (sampleRate);
    voice.prepare (sampleRate, samplesPerBlock);
    voice.reset();
    fadeSamples = juce::jmax (1, (int) std::lround (sampleRate * fadeSeconds));
}

void BandwrightAudioProcessor::releaseResources()
{
    // Keep the loaded recording: after the next prepareToPlay the loop plays on.
}

BandwrightAudioProcessor::Content BandwrightAudioProcessor::contentOf (const Playback& playback) noexcept
{
    if (playback.source == SoundSource::PassThrough)
        return Content::hostInput;
    if (playback.source == SoundSource::WhiteNoise)
        return playback.paused ? Content::hostInputUntouched : Content::noise;
    return playback.paused ? Content::silence : Content::recording;
}

bool BandwrightAudioProcessor::sameContent (const Playback& a, const Playback& b) noexcept
{
    return a.source == b.source && contentOf (a) == contentOf (b);
}

void BandwrightAudioProcessor::fill (Content content, juce::AudioBuffer<float>& buffer, int start, int num) noexcept
{
    const auto channels = juce::jmin (buffer.getNumChannels(), EqVoice::maxChannels);
    switch (content)
    {
        case Content::noise:     voice.fillWithNoise (buffer, start, num); break;
        case Content::recording: recordingPlayer.render (buffer, start, num); break;
        case Content::silence:
            for (int ch = 0; ch < channels; ++ch)
                buffer.clear (ch, start, num);
            break;
        case Content::hostInput:
        case Content::hostInputUntouched:
            // A mono input plays on both sides of a stereo output.
            if (getTotalNumInputChannels() == 1 && channels == 2)
                buffer.copyFrom (1, start, buffer, 0, start, num);
            break;
    }

    // A mono output gets both sides of a stereo input or recording.
    if (getTotalNumOutputChannels() == 1 && channels == 2 && content != Content::noise && content != Content::silence)
    {
        buffer.addFrom (0, start, buffer, 1, start, num);
        buffer.applyGain (0, start, num, 0.5f);
    }
}

void BandwrightAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    for (auto ch = getTotalNumInputChannels(); ch < numChannels; ++ch)
        buffer.clear (ch, 0, numSamples);

    RampCommand command;
    if (rampMailbox.read (command))
    {
        switch (command.kind)
        {
            case RampCommand::Kind::to:       voice.rampTo (command.gainDb, command.frequencyHz); break;
            case RampCommand::Kind::retarget: voice.retarget (command.gainDb, command.frequencyHz); break;
        }
    }
    voice.setOutputGain (gameSettings.outputGain);

    Playback incoming;
    if (playbackMailbox.read (incoming))
        wanted = incoming;

    const auto fadedChannels = juce::jmin (numChannels, EqVoice::maxChannels);
    const auto step = 1.0f / (float) fadeSamples;
    bool measured = false;
    int position = 0;
    while (position < numSamples)
    {
        // The old content leaves once it has faded out (at once when it is silence).
        if (! sameContent (heard, wanted) && (fadeLevel <= 0.0f || contentOf (heard) == Content::silence))
        {
            const auto newSource = heard.source != wanted.source;
            heard = wanted;
            fadeLevel = 0.0f;
            if (newSource)
                recordingPlayer.startLatestRecording(); // the new recording from its start, or none
            if (contentOf (heard) == Content::hostInputUntouched)
                voice.reset(); // the noise's tail must not come back on resuming
        }

        const auto content = contentOf (heard);
        const auto target = sameContent (heard, wanted) && content != Content::silence ? 1.0f : 0.0f;
        auto length = numSamples - position;
        if (! juce::exactlyEqual (fadeLevel, target))
            length = juce::jmin (length, juce::jmax (1, (int) std::ceil (std::abs (target - fadeLevel) / step)));

        fill (content, buffer, position, length);

        const auto next = target > fadeLevel ? juce::jmin (target, fadeLevel + step * (float) length)
                                             : juce::jmax (target, fadeLevel - step * (float) length);
        if (! juce::exactlyEqual (fadeLevel, 1.0f) || ! juce::exactlyEqual (next, 1.0f))
            for (int ch = 0; ch < fadedChannels; ++ch)
                buffer.applyGainRamp (ch, position, length, fadeLevel, next);
        fadeLevel = next;

        // Paused noise hands the host's audio on as it came: no filter, no gain, no meter.
        if (content != Content::hostInputUntouched)
        {
            voice.process (buffer, position, length);
            measured = true;
        }
        position += length;
    }

    if (measured)
        outputLevelDb = voice.getLevelDb();
}

void BandwrightAudioProcessor::issueRamp (RampCommand::Kind kind, float gainDb, float frequencyHz)
{
    lastTargetFrequency = frequencyHz;
    rampMailbox.write ({ ++rampsIssued, kind, gainDb, frequencyHz });
}

void BandwrightAudioProcessor::rampTo (float gainDb, float frequencyHz)
{
    issueRamp (RampCommand::Kind::to, gainDb, frequencyHz);
}

void BandwrightAudioProcessor::rampToFlat()
{
    // The centre the last command named, even if the audio thread skipped that command.
    issueRamp (RampCommand::Kind::to, 0.0f, lastTargetFrequency);
}

void BandwrightAudioProcessor::retargetRamp (float gainDb, float frequencyHz)
{
    issueRamp (RampCommand::Kind::retarget, gainDb, frequencyHz);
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

void BandwrightAudioProcessor::selectSource (SoundSource source, bool paused)
{
    if (source != requested.source)
        loadRecording (source);
    requested = { source, paused };
    gameSettings.soundSource = source;
    gameSettings.isPaused = paused;
    playbackMailbox.write (requested);
}

void BandwrightAudioProcessor::setPaused (bool paused)
{
    requested.paused = paused;
    gameSettings.isPaused = paused;
    playbackMailbox.write (requested);
}

void BandwrightAudioProcessor::loadRecording (SoundSource source)
{
    recordingPlayer.clear();

    const auto file = getRecordingFile (source);
    if (file == juce::File() || ! file.existsAsFile())
        return;

    // Decoded whole here, so the audio thread never reads the file. An empty file stays silent.
    if (std::unique_ptr<juce::AudioFormatReader> reader { formatManager.createReaderFor (file) })
        recordingPlayer.load (*reader, file.getFileName());
}

SoundSource BandwrightAudioProcessor::freePlaySoundSource() const
{
    if (wrapperType != wrapperType_Standalone)
        return SoundSource::PassThrough;

    return getRecordingFile (SoundSource::FullMix1).existsAsFile() ? SoundSource::FullMix1 : SoundSource::WhiteNoise;
}
