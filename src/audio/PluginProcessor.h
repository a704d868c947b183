#pragma once

#include "core/GameSettings.h"
#include "audio/LatestValue.h"
#include "audio/RecordingPlayer.h"
#include "audio/AudioFileLoader.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_dsp/juce_dsp.h>

#include <memory>

class QuitSignalHandler;

class BandwrightAudioProcessor : public juce::AudioProcessor
{
public:
    BandwrightAudioProcessor();
    ~BandwrightAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using AudioProcessor::processBlock;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    const juce::String getName() const override { return "Bandwright"; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    // Nothing is saved with the host's project: progress lives in the user's files.
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    /** Decodes the recording for the current sound source into memory and starts it looping. */
    void loadSoundSource();

    //==============================================================================
    // The user's own audio file as the source (UserFile).

    /** Imports the file on a background thread; what is heard now plays on until it is ready,
        then the file plays as the source UserFile. A file that cannot be played changes
        nothing, except that a UserFile source left without its file falls back to the free-play
        source; the message goes to the log and to onAudioFileResult. */
    void openAudioFile (const juce::File& file);
    /** The file UserFile plays (or last played). */
    juce::File getAudioFile() const { return audioFile; }
    /** The file an import is running for. */
    juce::File getAudioFileBeingOpened() const { return audioFileLoader.getFile(); }
    /** The running import's share done (0 to 1), or a negative value when none runs. */
    float getAudioFileProgress() const;
    /** Called on the message thread when an import ends: the file and "" on success, or the
        message for the user ("Can't play <name>: <reason>"). */
    std::function<void (const juce::File&, const juce::String& message)> onAudioFileResult;

    /** The source the game starts on and comes back to in free play: the user's own file once
        one was opened; otherwise pass-through in a host;
        in the standalone app, which has no host audio to pass through, the full mix, or white
        noise when the recordings are not installed. */
    SoundSource freePlaySoundSource() const;

    /** Fades the filter out from its current gain and in to the given gain and frequency. */
    void rampTo (float gainDb, float frequencyHz);
    /** Fades the filter to 0 dB; the frequency in use stays. */
    void rampToFlat();
    /** Restarts the fade-in towards a new target, keeping the ramp's start gain. */
    void retargetRamp (float gainDb, float frequencyHz);

    /** One ramp as the ramp operations hand it to the audio thread, whole. */
    struct Ramp
    {
        std::uint32_t number = 0; // counts the ramps issued; 0 is the flat start
        float startGainDb = 0.0f;
        float targetGainDb = 0.0f;
        float targetFrequency = 125.0f;
    };

    /** The ramp the audio thread is running and how far it has run. Read it only on the thread
        that calls processBlock (tests read it between blocks). */
    struct RampProgress
    {
        Ramp ramp;
        float elapsedSeconds = 0.0f;
    };
    const RampProgress& getRampProgress() const noexcept { return rampProgress; }

    float getOutputLevelDb() const noexcept { return outputLevelDb; }

    /** The recording file for a sound-source value, or an empty File for values without one. */
    static juce::File getRecordingFile (int soundSourceValue);
    /** The file name for a sound-source value, or an empty string for values without one. */
    static juce::String getRecordingFileName (int soundSourceValue);

    juce::AudioProcessorValueTreeState apvts;
    RecordingPlayer transportSource; // plays the recording from memory; start, stop, isPlaying
    juce::AudioFormatManager formatManager;

    using FilterChain = juce::dsp::ProcessorChain<juce::dsp::IIR::Filter<float>>;
    FilterChain leftChain;
    FilterChain rightChain;

    // The ramp* fields record the latest ramp issued (written by the ramp operations only; the
    // audio thread runs the copy it was handed). The current* fields are written by the audio
    // thread after every block.
    Utils::RelaxedAtomic<float> rampStartGainDb { 0.0f };
    Utils::RelaxedAtomic<float> currentGainDb { 0.0f };
    Utils::RelaxedAtomic<float> rampTargetGainDb { 0.0f };
    Utils::RelaxedAtomic<float> currentFrequency { 125.0f };
    Utils::RelaxedAtomic<float> rampTargetFrequency { 125.0f };
    const float rampLengthSeconds = 0.2f;
    Utils::RelaxedAtomic<float> outputLevelDb { 0.0f };

    GameSettings gameSettings;

    static constexpr float filterQ = 2.0f;
    static constexpr float whiteNoiseScale = 0.4f;
    static constexpr float gainFloorDb = -100.0f;

private:
    void issueRamp (float startGainDb, float targetGainDb, float targetFrequency);
    void advanceRamp (double sampleRate);
    void applyPeakCoefficients (FilterChain&, double sampleRate, float frequency, float gainFactor);

    // The processor's own generator: the process-wide one is not safe to share with the audio thread.
    juce::Random noiseRandom;

    void audioFileLoaded (AudioFileLoader::Loaded&);
    AudioFileLoader audioFileLoader;
    juce::File audioFile;
    bool userFileLoaded = false; // the player holds audioFile's loop

    // Standalone app only: SIGTERM and SIGINT quit through the application's normal path.
    std::unique_ptr<QuitSignalHandler> quitSignalHandler;

    // A new ramp reaches the audio thread whole; the audio thread alone keeps its elapsed time.
    LatestValue<Ramp> rampMailbox;
    std::uint32_t rampsIssued = 0;
    RampProgress rampProgress;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandwrightAudioProcessor)
};
