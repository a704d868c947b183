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
    audioFileLoader.onLoaded = [this] (AudioFileLoader::Loaded& loaded) { audioFileLoaded (loaded); };

    if (wrapperType == wrapperType_Standalone)
    {
        // The standalone app mutes its input against feedback: start on a sound of our own.
        gameSettings.soundSource = freePlaySoundSource();
        loadSoundSource();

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
    if (source == WhiteNoise)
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
    else if (source != PassThrough)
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
    // A fixed table: several names differ from the enumerators ("cellchords", "acgtrfpick", "varno").
    switch (value)
    {
        case FullMix1: return "fullmix1.wav";
        case Drums1: return "drums1.wav";
        case Piano1: return "piano1.wav";
        case Voice1: return "varnogefell.wav";
        case AcousticGtr1: return "agtr1.wav";
        case AcGtrArpMD421: return "acgtrarpmd421.wav";
        case AcGtrArpSM57: return "acgtrarpsm57.wav";
        case AcGtrArpSM7B: return "acgtrarpsm7b.wav";
        case AcGtrArpSoyuz: return "acgtrarpsoyuz.wav";
        case AcGtrFingerpickMD421: return "acgtrfpickmd421.wav";
        case AcGtrFingerpickSM57: return "acgtrfpicksm57.wav";
        case AcGtrFingerpickSM7B: return "acgtrfpicksm7b.wav";
        case AcGtrFingerpickSoyuz: return "acgtrfpicksoyuz.wav";
        case AcGtrStrumMD421: return "acgtrstrummd421.wav";
        case AcGtrStrumSM57: return "acgtrstrumsm57.wav";
        case AcGtrStrumSM7B: return "acgtrstrumsm7b.wav";
        case AcGtrStrumSoyuz: return "acgtrstrumsoyuz.wav";
        case BassPickGefell: return "basspickgefell.wav";
        case BassPickDI: return "basspickdi.wav";
        case BassPickKM184: return "basspickkm184.wav";
        case BassPickSM57: return "basspicksm57.wav";
        case BassPickSM7B: return "basspicksm7b.wav";
        case BassPluckDI: return "basspluckdi.wav";
        case BassPluckGefell: return "basspluckgefell.wav";
        case BassPluckKM184: return "basspluckkm184.wav";
        case BassPluckSM57: return "bassplucksm57.wav";
        case BassPluckSM7B: return "bassplucksm7b.wav";
        case BassSlapDI: return "bassslapdi.wav";
        case BassSlapGefell: return "bassslapgefell.wav";
        case BassSlapKM184: return "bassslapkm184.wav";
        case BassSlapSM57: return "bassslapsm57.wav";
        case BassSlapSM7B: return "bassslapsm7b.wav";
        case CelloChordsGefell: return "cellchordsgefell.wav";
        case CelloChordsKM184: return "cellchordskm184.wav";
        case CelloChordsSM57: return "cellchordssm57.wav";
        case CelloChordsSM7B: return "cellchordssm7b.wav";
        case CelloLegatoGefell: return "cellolegatogefell.wav";
        case CelloLegatoKM184: return "cellolegatokm184.wav";
        case CelloLegatoSM57: return "cellolegatosm57.wav";
        case CelloLegatoSM7B: return "cellolegatosm7b.wav";
        case CelloStaccatoGefell: return "cellostaccatogefell.wav";
        case CelloStaccatoKM184: return "cellostaccatokm184.wav";
        case CelloStaccatoSM57: return "cellostaccatosm57.wav";
        case CelloStaccatoSM7B: return "cellostaccatosm7b.wav";
        case DrumsBasicGefell: return "drumsbasicgefell.wav";
        case DrumsBasicKM184: return "drumsbasickm184.wav";
        case DrumsBasicSM57: return "drumsbasicsm57.wav";
        case DrumsBasicSM7B: return "drumsbasicsm7b.wav";
        case DrumsCowbellGefell: return "drumscowbellgefell.wav";
        case DrumsCowbellKM184: return "drumscowbellkm184.wav";
        case DrumsCowbellSM57: return "drumscowbellsm57.wav";
        case DrumsCowbellSM7B: return "drumscowbellsm7b.wav";
        case DrumsCymbalGefell: return "drumscymbalgefell.wav";
        case DrumsCymbalKM184: return "drumscymbalkm184.wav";
        case DrumsCymbalSM57: return "drumscymbalsm57.wav";
        case DrumsCymbalSM7B: return "drumscymbalsm7b.wav";
        case DrumsTomsGefell: return "drumstomsgefell.wav";
        case DrumsTomsKM184: return "drumstomskm184.wav";
        case DrumsTomsSM57: return "drumstomssm57.wav";
        case DrumsTomsSM7B: return "drumstomssm7b.wav";
        case Filenames: return "filenames.wav";
        case VoiceGefell: return "varnogefell.wav";
        case VoiceKM184: return "varnokm184.wav";
        case VoiceSM57: return "varnosm57.wav";
        case VoiceSM7: return "varnosm7.wav";
        default: return {};
    }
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
    if (gameSettings.soundSource.load() == UserFile)
    {
        // The imported loop is kept while nothing else replaced it; otherwise it is read again.
        if (! userFileLoaded && ! audioFileLoader.isLoading() && audioFile != juce::File())
            openAudioFile (audioFile);
        return;
    }

    audioFileLoader.cancel();
    userFileLoaded = false;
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
    // A file the user opened stays their free-play sound (a journey level plays its own).
    if (audioFile != juce::File())
        return UserFile;
    if (wrapperType != wrapperType_Standalone)
        return PassThrough;

    return getRecordingFile (FullMix1).existsAsFile() ? FullMix1 : WhiteNoise;
}

void BandwrightAudioProcessor::openAudioFile (const juce::File& file)
{
    // Before the host prepares, the standalone app's usual rate; the player converts if it differs.
    const auto rate = getSampleRate() > 0.0 ? getSampleRate() : 48000.0;
    audioFileLoader.load (file, rate);
}

float BandwrightAudioProcessor::getAudioFileProgress() const
{
    return audioFileLoader.isLoading() ? audioFileLoader.getProgress() : -1.0f;
}

void BandwrightAudioProcessor::audioFileLoaded (AudioFileLoader::Loaded& loaded)
{
    auto& result = loaded.result;
    juce::String message;
    if (result.ok() && gameSettings.journeyLevel >= 0)
    {
        // A level started while the file was read: the level keeps its own source.
        message = AudioFileImport::cannotPlayMessage (loaded.file, "a journey level is running; your own files play in free play");
    }
    else if (result.ok())
    {
        transportSource.adopt (std::move (loaded.copy), std::move (result.audio), result.sampleRate, loaded.file.getFileName());
        audioFile = loaded.file;
        userFileLoaded = true;
        gameSettings.soundSource = UserFile;
        if (gameSettings.isPaused.load())
            transportSource.stop();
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
        if (gameSettings.soundSource.load() == UserFile && ! userFileLoaded)
        {
            // The remembered file has gone: back to the sound the game starts on.
            audioFile = juce::File();
            gameSettings.soundSource = freePlaySoundSource();
            loadSoundSource();
        }
    }

    if (onAudioFileResult)
        onAudioFileResult (loaded.file, message);
}
