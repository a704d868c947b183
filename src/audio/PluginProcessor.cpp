#include "audio/PluginProcessor.h"
#include "audio/PluginState.h"
#include "core/LogManager.h"
#include "core/QuitSignalHandler.h"
#include "core/Utils.h"

#include <algorithm>
#include <cmath>
#include <utility>

BandwrightAudioProcessor::BandwrightAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "Parameters", createParameterLayout())
{
    formatManager.registerBasicFormats();

    LogManager::getInstance().initialise ("BWRDebugLog.txt");
    audioFileLoader.onLoaded = [this] (AudioFileLoader::Loaded& loaded) { audioFileLoaded (loaded); };
    inputMute.onChoiceChanged = [this] { sendPlayback(); };

    if (wrapperType == wrapperType_Standalone)
    {
        // The standalone app's input stays muted against feedback: start on a sound of our own.
        selectSource (freePlaySoundSource());

        if (auto* app = juce::JUCEApplicationBase::getInstance())
        {
            // "Bandwright song.flac", and a file manager's "Open with": the file plays once ready.
            const auto arguments = app->getCommandLineParameterArray();
            if (! arguments.isEmpty() && ! arguments[0].startsWith ("-"))
                openAudioFile (juce::File::getCurrentWorkingDirectory().getChildFile (arguments[0].unquoted()));
        }

        if (juce::JUCEApplicationBase::getInstance() != nullptr)
            quitSignalHandler = std::make_unique<QuitSignalHandler> (&QuitSignalHandler::requestApplicationQuit);
    }
}

BandwrightAudioProcessor::~BandwrightAudioProcessor()
{
    // No signal may reach a quit handler of a processor that is going.
    quitSignalHandler.reset();
    levelMatch.release();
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
    levelMatch.prepare (sampleRate);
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
        return playback.hostInput ? Content::hostInput : Content::silence;
    if (playback.source == SoundSource::WhiteNoise && ! playback.paused)
        return Content::noise;
    if (playback.source == SoundSource::WhiteNoise)
        return playback.hostInput ? Content::hostInputUntouched : Content::silence;
    return playback.paused ? Content::silence : Content::recording;
}

bool BandwrightAudioProcessor::sameContent (const Playback& a, const Playback& b) noexcept
{
    return a.source == b.source && a.take == b.take && contentOf (a) == contentOf (b);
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
            // Level matching learns the host's audio on its own thread; this only copies.
            if (content == Content::hostInput && gameSettings.levelMatch)
                levelMatch.pushHostAudio (buffer, start, num);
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
            case RampCommand::Kind::to:       voice.rampTo (command.gainDb, command.frequencyHz, command.compensationDb); break;
            case RampCommand::Kind::retarget: voice.retarget (command.gainDb, command.frequencyHz, command.compensationDb); break;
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
            const auto newSource = heard.source != wanted.source || heard.take != wanted.take;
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

float BandwrightAudioProcessor::compensationFor (float gainDb, float frequencyHz) const
{
    if (! gameSettings.levelMatch || juce::exactlyEqual (gainDb, 0.0f))
        return 0.0f;
    // The centre the voice will play: whole hertz, below Nyquist.
    const auto rate = getSampleRate() > 0.0 ? getSampleRate() : 44100.0;
    const auto centre = juce::jlimit (1.0f, (float) (rate * 0.499), (float) (int) frequencyHz);
    return levelMatch.compensationDb (requested.source, centre, gainDb, EqVoice::filterQ);
}

void BandwrightAudioProcessor::issueRamp (RampCommand::Kind kind, float gainDb, float frequencyHz)
{
    lastTargetFrequency = frequencyHz;
    rampMailbox.write ({ ++rampsIssued, kind, gainDb, frequencyHz, compensationFor (gainDb, frequencyHz) });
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
    if (source == SoundSource::UserFile)
    {
        // The imported loop is kept while nothing else replaced it; otherwise it is read again,
        // and what is heard plays on until it is ready.
        if (! userFileLoaded)
        {
            if (! audioFileLoader.isLoading() && audioFile != juce::File())
            {
                openAudioFile (audioFile);
                restoringAudioFile = true;
            }
            else if (audioFile != juce::File())
            {
                // Another file is being opened (the standalone's command line as its state comes
                // back): that one goes first, and this one is read if it cannot be played.
                rereadAfterImport = true;
            }
            requested.paused = paused;
            gameSettings.isPaused = paused;
            sendPlayback();
            return;
        }
    }
    else if (source != requested.source)
    {
        rereadAfterImport = false;
        audioFileLoader.cancel();
        userFileLoaded = false;
        loadRecording (source);
    }
    requested = { source, paused, requested.take, requested.hostInput };
    gameSettings.soundSource = source;
    gameSettings.isPaused = paused;
    sendPlayback();
}

void BandwrightAudioProcessor::sendPlayback()
{
    const auto passThrough = requested.source == SoundSource::PassThrough;
    requested.hostInput = wrapperType != wrapperType_Standalone || (passThrough && ! inputMute.isMuted());
    playbackMailbox.write (requested);
    inputMute.setPassThrough (passThrough);
    soundChanges.sendChangeMessage();
}

void BandwrightAudioProcessor::attachInputMuteSwitch (juce::Value& windowSwitch)
{
    inputMute.attach (windowSwitch);
    inputMute.setPassThrough (requested.source == SoundSource::PassThrough);
}

void BandwrightAudioProcessor::setPaused (bool paused)
{
    requested.paused = paused;
    gameSettings.isPaused = paused;
    sendPlayback();
}

namespace
{
/** The long-term spectrum of a recording's first minute, for level matching. */
LongTermSpectrum recordingSpectrum (juce::AudioFormatReader& reader)
{
    const auto frames = (int) std::min (reader.lengthInSamples, (juce::int64) (60.0 * reader.sampleRate));
    if (frames <= 0)
        return {};
    juce::AudioBuffer<float> audio ((int) juce::jlimit (1u, 2u, reader.numChannels), frames);
    if (! reader.read (&audio, 0, frames, 0, true, audio.getNumChannels() > 1))
        return {};
    return LongTermSpectrum::ofRecording (audio, frames, reader.sampleRate);
}
} // namespace

void BandwrightAudioProcessor::loadRecording (SoundSource source)
{
    recordingPlayer.clear();
    levelMatch.setRecordingSpectrum ({});

    const auto file = getRecordingFile (source);
    if (file == juce::File() || ! file.existsAsFile())
        return;

    // Decoded whole here, so the audio thread never reads the file. An empty file stays silent.
    if (std::unique_ptr<juce::AudioFormatReader> reader { formatManager.createReaderFor (file) })
    {
        recordingPlayer.load (*reader, file.getFileName());
        // Its spectrum once, here: level matching needs nothing more of it.
        levelMatch.setRecordingSpectrum (recordingSpectrum (*reader));
    }
}

SoundSource BandwrightAudioProcessor::freePlaySoundSource() const
{
    // A file the user opened stays their free-play sound (a journey level plays its own).
    if (audioFile != juce::File())
        return SoundSource::UserFile;
    if (wrapperType != wrapperType_Standalone)
        return SoundSource::PassThrough;

    return getRecordingFile (SoundSource::FullMix1).existsAsFile() ? SoundSource::FullMix1 : SoundSource::WhiteNoise;
}

void BandwrightAudioProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    auto state = PluginState::capture (gameSettings);
    if (audioFile != juce::File())
        state.audioFile = audioFile.getFullPathName();
    state.toBinary (destination);
}

void BandwrightAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto result = PluginState::fromBinary (data, sizeInBytes, PluginState::capture (gameSettings));
    if (! result.state.has_value())
    {
        // A newer version's or a damaged state: this instance keeps what it has.
        if (result.problem.isNotEmpty())
            LogManager::getInstance().log (result.problem);
        return;
    }

    // Hosts may restore from a background thread; the settings change on the message thread.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        cancelPendingUpdate();
        applyState (*result.state);
        return;
    }

    {
        const juce::ScopedLock sl (pendingStateLock);
        pendingState = std::make_unique<PluginState> (*result.state);
    }
    triggerAsyncUpdate();
}

void BandwrightAudioProcessor::handleAsyncUpdate()
{
    std::unique_ptr<PluginState> state;
    {
        const juce::ScopedLock sl (pendingStateLock);
        state = std::move (pendingState);
    }
    if (state != nullptr)
        applyState (*state);
}

void BandwrightAudioProcessor::applyState (const PluginState& state)
{
    // The source changes through its command, which loads a recording and fades.
    const auto before = gameSettings.soundSource.load();
    auto restored = state;
    restored.soundSource = before;
    restored.applyTo (gameSettings);

    // The project's own file: read again when chosen (one that has gone gives its message and
    // the free-play source); the sound heard plays on until it is ready.
    const auto file = state.audioFile.isNotEmpty() ? juce::File (state.audioFile) : juce::File();
    if (file != juce::File() && file != audioFile)
    {
        audioFile = file;
        userFileLoaded = false;
    }

    if (state.soundSource != before || (state.soundSource == SoundSource::UserFile && ! userFileLoaded))
        selectSource (state.soundSource);
}

void BandwrightAudioProcessor::openAudioFile (const juce::File& file)
{
    // Before the host prepares, the standalone app's usual rate; the player converts if it differs.
    const auto rate = getSampleRate() > 0.0 ? getSampleRate() : 48000.0;
    restoringAudioFile = false;
    audioFileLoader.load (file, rate);
}

float BandwrightAudioProcessor::getAudioFileProgress() const
{
    return audioFileLoader.isLoading() ? audioFileLoader.getProgress() : -1.0f;
}

void BandwrightAudioProcessor::audioFileLoaded (AudioFileLoader::Loaded& loaded)
{
    const auto restoring = std::exchange (restoringAudioFile, false);
    const auto reread = std::exchange (rereadAfterImport, false);
    auto& result = loaded.result;
    juce::String message;
    if (result.ok() && gameSettings.journeyLevel >= 0)
    {
        // A level started while the file was read: the level keeps its own source.
        message = AudioFileImport::cannotPlayMessage (loaded.file, "a journey level is running; your own files play in free play");
    }
    else if (result.ok())
    {
        recordingPlayer.adopt (std::move (loaded.copy), std::move (result.audio), result.sampleRate, loaded.file.getFileName());
        audioFile = loaded.file;
        userFileLoaded = true;
        // A new take of the same source still fades over to the new file.
        requested = { SoundSource::UserFile, requested.paused, requested.take + 1, requested.hostInput };
        gameSettings.soundSource = SoundSource::UserFile;
        sendPlayback();
        if (result.truncated)
            message = "Playing the first " + juce::String (result.secondsKept / 60.0, 1) + " minutes of "
                + loaded.file.getFileName() + ": the rest does not fit in memory";
        LogManager::getInstance().log ("Opened " + loaded.file.getFullPathName() + " (gain "
                                       + juce::String (result.gainDb, 1) + " dB)");
    }
    else
    {
        message = result.error;
        LogManager::getInstance().log (message);
        if (restoring)
        {
            // The remembered file has gone: back to the sound the game starts on.
            audioFile = juce::File();
            selectSource (freePlaySoundSource(), requested.paused);
        }
        else if (reread && audioFile != juce::File() && audioFile != loaded.file)
        {
            openAudioFile (audioFile);
            restoringAudioFile = true;
        }
    }

    if (onAudioFileResult)
        onAudioFileResult (loaded.file, message);
}
