#pragma once

#include "core/GameSettings.h"
#include "audio/LatestValue.h"
#include "audio/EqVoice.h"
#include "audio/LevelMatch.h"
#include "audio/RecordingPlayer.h"
#include "audio/AudioFileLoader.h"
#include "audio/InputMuteSwitch.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_dsp/juce_dsp.h>

#include <memory>

class QuitSignalHandler;
struct PluginState;

/** The plug-in instance: answers the host, runs the EQ voice and the chosen source on the audio
    thread, and takes the game's commands on the message thread. Commands reach the audio thread
    whole, through lock-free hand-offs; everything the audio thread works with is private. */
class BandwrightAudioProcessor : public juce::AudioProcessor,
                                 private juce::AsyncUpdater
{
public:
    BandwrightAudioProcessor();
    ~BandwrightAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using AudioProcessor::processBlock;
    /** Mono or stereo, in any combination of input and output: the signal path serves those. */
    bool isBusesLayoutSupported (const BusesLayout&) const override;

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

    // The host's project keeps this instance's free-play settings and window scale (PluginState);
    // progress lives in the user's files.
    void getStateInformation (juce::MemoryBlock&) override;
    void setStateInformation (const void*, int) override;

    //==============================================================================
    // Commands of the game, on the message thread. Each records its choice in gameSettings too.

    /** Chooses what is heard: what plays fades out, the new source fades in. A recording is
        decoded into memory here and starts at its start, halted when paused is true (a level
        loads its recording before it begins). The source already chosen is not loaded again:
        then only the pause applies. */
    void selectSource (SoundSource source, bool paused = false);
    /** Halts or resumes the source (white noise and recordings; pass-through plays on). */
    void setPaused (bool paused);

    /** Tells, a message later, whenever what is heard may have changed: the source, its file,
        the pause, the standalone app's input switch. */
    juce::ChangeBroadcaster soundChanges;

    //==============================================================================
    // The standalone app's device input is heard only through pass-through, and only when the
    // user has unmuted it: no other source, paused white noise included, ever passes it on.

    /** Takes over the standalone window's "Mute audio input" switch (see InputMuteSwitch). */
    void attachInputMuteSwitch (juce::Value& windowSwitch);
    /** Standalone app: whether the user keeps the device input muted (the window's default). */
    bool isInputMuted() const noexcept { return inputMute.isMuted(); }

    /** Fades the curve heard now out to flat and in to the given gain and centre (0.2 s). */
    void rampTo (float gainDb, float frequencyHz);
    /** Fades the curve to 0 dB; the centre stays. */
    void rampToFlat();
    /** Follows an edit of the target while it is heard, continuing from what is heard. */
    void retargetRamp (float gainDb, float frequencyHz);

    /** The level of the last block, for the meter. */
    float getOutputLevelDb() const noexcept { return outputLevelDb; }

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

    /** The recording file for a sound-source value, or an empty File for values without one. */
    static juce::File getRecordingFile (int soundSourceValue);
    /** The file name for a sound-source value, or an empty string for values without one. */
    static juce::String getRecordingFileName (int soundSourceValue);
    static juce::File getRecordingFile (SoundSource s) { return getRecordingFile (static_cast<int> (s)); }

    //==============================================================================
    // Queries for diagnostics and tests.

    /** True when the selected source is a recording that decoded. */
    bool hasRecording() const { return recordingPlayer.hasRecording(); }
    /** True when a recording is loaded and not paused. */
    bool isRecordingPlaying() const { return hasRecording() && ! requested.paused; }
    /** Frames of the loop at the prepared rate (0 without a recording). */
    int getRecordingLoopLength() const { return recordingPlayer.getLoopLength(); }
    /** The voice the audio thread runs; read it only on that thread (tests read it between blocks). */
    const EqVoice& getVoice() const noexcept { return voice; }
    /** What level matching knows of the sources (the host audio's estimate among them). */
    LevelMatch& getLevelMatch() noexcept { return levelMatch; }

    /** The host parameters; nothing reads them (the game alone drives the filter). */
    juce::AudioProcessorValueTreeState apvts;

    /** The game state shared with the user interface; the audio thread reads its output gain. */
    GameSettings gameSettings;

private:
    /** A state restored off the message thread waits here for the message thread to apply it:
        the settings and the source commands belong to that thread. */
    void applyState (const PluginState&);
    void handleAsyncUpdate() override;
    juce::CriticalSection pendingStateLock;
    std::unique_ptr<PluginState> pendingState;

    /** One ramp command as the message thread hands it to the audio thread, whole. */
    struct RampCommand
    {
        enum class Kind
        {
            to,
            retarget
        };
        std::uint32_t number = 0; // counts the commands issued
        Kind kind = Kind::to;
        float gainDb = 0.0f;
        float frequencyHz = 125.0f;
        float compensationDb = 0.0f; // level matching's gain at the target (0 dB when off)
    };
    void issueRamp (RampCommand::Kind, float gainDb, float frequencyHz);
    /** Level matching's gain for a curve, computed here on the message thread. */
    float compensationFor (float gainDb, float frequencyHz) const;
    void loadRecording (SoundSource);

    /** What the game asked to hear, handed to the audio thread whole. */
    struct Playback
    {
        SoundSource source = SoundSource::PassThrough;
        bool paused = false;
        std::uint32_t take = 0; // counts the user's files: a new one is a new content too
        bool hostInput = true;  // the input may be heard (in the standalone, pass-through unmuted)
    };
    /** What fills the buffer for a playback. */
    enum class Content
    {
        hostInput,          // pass-through
        noise,
        recording,
        silence,            // a recording paused; an input that may not be heard
        hostInputUntouched  // white noise paused: the host's audio as it came, unfiltered
    };
    /** Hands the request to the audio thread, deciding first whether the input may be heard. */
    void sendPlayback();
    static Content contentOf (const Playback&) noexcept;
    static bool sameContent (const Playback&, const Playback&) noexcept;
    void fill (Content, juce::AudioBuffer<float>&, int startSample, int numSamples) noexcept;

    RecordingPlayer recordingPlayer; // decodes the recording once and plays it from memory
    juce::AudioFormatManager formatManager;
    EqVoice voice;
    LevelMatch levelMatch;

    // A new ramp reaches the audio thread whole.
    LatestValue<RampCommand> rampMailbox;
    std::uint32_t rampsIssued = 0;
    float lastTargetFrequency = 125.0f;

    // Every change of what is heard fades the old content out and the new one in.
    static constexpr double fadeSeconds = 0.01;
    LatestValue<Playback> playbackMailbox;
    Playback requested;         // message thread's copy of the latest request
    Playback wanted, heard;     // the audio thread's
    float fadeLevel = 1.0f;     // linear, applied to the content heard
    int fadeSamples = 441;

    Utils::RelaxedAtomic<float> outputLevelDb { 0.0f };

    void audioFileLoaded (AudioFileLoader::Loaded&);
    AudioFileLoader audioFileLoader;
    juce::File audioFile;
    bool userFileLoaded = false;     // the player holds audioFile's loop
    bool restoringAudioFile = false; // the import running reads audioFile again for free play
    bool rereadAfterImport = false;  // audioFile is wanted once the import running (another file) ends

    InputMuteSwitch inputMute;

    // Standalone app only: SIGTERM and SIGINT quit through the application's normal path.
    std::unique_ptr<QuitSignalHandler> quitSignalHandler;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandwrightAudioProcessor)
};
