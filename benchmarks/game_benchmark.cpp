// The game screen's costs on the message thread, with a long history on disk:
// building Game (what opening the editor costs), one submit (judge + append to a questions file
// of 10,000 records), and every other operation a user triggers during play. The largest of these
// is the longest time the message thread is busy on one click. The journey adds opening the level
// map and the store updates at a level's end. Times are wall-clock: file writes
// and waits for the audio thread keep the message thread as busy as computing does.

#include "game/Game.h"
#include "audio/PluginProcessor.h"
#include "store/XmlPersistenceInterface.h"
#include "support/TestSupport.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

// JUCE's own message dispatch, as the tests use it: releases the pages closed in a benchmark.
namespace juce::detail
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
constexpr int historySize = 10000;

void useBenchmarkHome()
{
    // Never the real user's files: everything under a temporary HOME, for the whole run.
    static TestSupport::ScopedTempHome home;
}

/** Writes a questions file of historySize records, as the store itself formats them. */
void writeHistory (const juce::File& file)
{
    juce::XmlElement root ("Questions");
    juce::Random r (7);
    const int set[] = { 125, 1000, 8000 };
    for (int i = 0; i < historySize; ++i)
    {
        Utils::QuestionData q;
        q.correctFreq = set[r.nextInt (3)];
        q.userFreq = set[r.nextInt (3)];
        q.correctGain = 12.0f;
        q.userGain = 12.0f;
        q.correctQ = 2;
        q.userQ = 2;
        q.freqLevel = 0;
        root.addChildElement (XmlPersistenceInterface::createQuestionElement (q).release());
    }
    file.create();
    file.replaceWithText (root.toString());
}

void writeRecording (SoundSource source)
{
    // A 7.68 s stereo loop, the length of the shipped recordings.
    juce::AudioBuffer<float> audio (2, 338688);
    juce::Random r (3);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (ch, i, 0.3f * (r.nextFloat() - 0.5f));
    TestSupport::writeWav (BandwrightAudioProcessor::getRecordingFile (source), audio, 44100.0);
}

/** Calls processBlock every 10 ms, as the audio device does while the app plays. */
class AudioThread
{
public:
    explicit AudioThread (BandwrightAudioProcessor& p) : processor (p), thread ([this] { run(); }) {}
    ~AudioThread()
    {
        running = false;
        thread.join();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        while (running)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
    }

    BandwrightAudioProcessor& processor;
    std::atomic<bool> running { true };
    std::thread thread;
};

struct Session
{
    Session()
    {
        useBenchmarkHome();
        auto& store = XmlPersistenceInterface::getInstance();
        store.initProperties();
        writeHistory (store.getQuestionsFile());
        writeRecording (SoundSource::DrumsBasicSM57);
        processor.prepareToPlay (48000.0, 512);
    }

    juce::ScopedJuceInitialiser_GUI juce;
    BandwrightAudioProcessor processor;
    AudioThread audio { processor };
};

Session& session()
{
    static Session s;
    return s;
}

std::unique_ptr<Game> makeGame()
{
    auto game = std::make_unique<Game> (session().processor);
    game->setBounds (0, 0, 1043, 722);
    return game;
}

void BM_BuildGame (benchmark::State& state)
{
    auto& s = session();
    juce::ignoreUnused (s);
    for (auto _ : state)
    {
        auto game = makeGame();
        benchmark::DoNotOptimize (game.get());
    }
}

void BM_SubmitWith10000Questions (benchmark::State& state)
{
    auto game = makeGame();
    auto& store = XmlPersistenceInterface::getInstance();
    const auto history = store.getQuestionsFile().loadFileAsString();
    auto& panel = game->userInputView;

    for (auto _ : state)
    {
        panel.buttonClicked (&panel.submitButton); // judge, mark, append

        state.PauseTiming();
        panel.buttonClicked (&panel.submitButton); // next question
        store.getQuestionsFile().replaceWithText (history);
        state.ResumeTiming();
    }
}

void BM_NextQuestion (benchmark::State& state)
{
    auto game = makeGame();
    for (auto _ : state)
        game->getSession().submit (false); // what the panel's NEXT QUESTION press asks of the game
}

void BM_ChangeGainSetting (benchmark::State& state)
{
    auto game = makeGame();
    int id = 1;
    for (auto _ : state)
    {
        game->gameSettingsView.gainMenu.setSelectedId (id, juce::sendNotificationSync);
        id = id % 18 + 1;
    }
}

void BM_ChooseRecording (benchmark::State& state)
{
    auto game = makeGame();
    auto& menu = game->gameSettingsView.sourceMenu;
    for (auto _ : state)
    {
        menu.setSelectedId (16, juce::sendNotificationSync); // drums ▸ Basic ▸ SM57: loads the file
        state.PauseTiming();
        if (! session().processor.isRecordingPlaying())
        {
            state.SkipWithError ("the recording did not start");
            break;
        }
        menu.setSelectedId (1, juce::sendNotificationSync);
        state.ResumeTiming();
    }
}

// From a playing recording to white noise.
void BM_LeaveRecording (benchmark::State& state)
{
    auto game = makeGame();
    auto& menu = game->gameSettingsView.sourceMenu;
    for (auto _ : state)
    {
        state.PauseTiming();
        menu.setSelectedId (16, juce::sendNotificationSync);
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        if (! session().processor.isRecordingPlaying())
        {
            state.SkipWithError ("the recording did not start");
            break;
        }
        state.ResumeTiming();
        menu.setSelectedId (2, juce::sendNotificationSync);
    }
}

void BM_PressQuestion (benchmark::State& state)
{
    auto game = makeGame();
    auto& playback = game->playbackControl;
    for (auto _ : state)
        playback.buttonClicked (&playback.questionButton);
}

void BM_DialFrequency (benchmark::State& state)
{
    auto game = makeGame();
    game->gameSettingsView.frequencyMenu.setSelectedId (3, juce::sendNotificationSync);
    game->getSession().choosePlayback (response);
    auto& slider = game->userInputView.frequencySlider;
    int position = 0;
    for (auto _ : state)
    {
        position = (position + 1) % 25;
        slider.setValue (position, juce::sendNotificationSync);
    }
}

void BM_GameTimerTick (benchmark::State& state)
{
    auto game = makeGame();
    for (auto _ : state)
    {
        game->getSession().noteInteraction();
        game->getSession().gameTick();
    }
}

// Opening the journey: reads the levels file twice and builds the 45 level buttons.
void BM_OpenJourney (benchmark::State& state)
{
    auto game = makeGame();
    for (auto _ : state)
    {
        game->journeyButton.onClick();
        state.PauseTiming();
        // Closed and released as the page's BACK does, after the click.
        game->overlays.top()->close();
        while (juce::detail::dispatchNextMessageOnSystemQueue (true))
        {
        }
        state.ResumeTiming();
    }
}

// The end of a level with its store updates: a pass rewrites Levels.xml three times, a fail once.
void levelEnd (benchmark::State& state, int correctCount)
{
    auto game = makeGame();
    const auto levels = XmlPersistenceInterface::getInstance().getLevelsFile();
    const auto original = levels.loadFileAsString();
    for (auto _ : state)
    {
        state.PauseTiming();
        levels.replaceWithText (original);
        if (auto* report = game->overlays.top())
            report->close();
        auto& settings = game->getSession().settings();
        settings.journeyLevel = 3;
        settings.correctCount = correctCount;
        settings.questionCount = 10;
        state.ResumeTiming();
        game->getSession().checkLevelEnd();
    }
    game->getSession().settings().journeyLevel = -1;
}

void BM_LevelEndPass (benchmark::State& state) { levelEnd (state, 10); }
void BM_LevelEndFail (benchmark::State& state) { levelEnd (state, 2); }
} // namespace

BENCHMARK (BM_BuildGame)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_SubmitWith10000Questions)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_NextQuestion)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_ChangeGainSetting)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_ChooseRecording)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (5);
BENCHMARK (BM_LeaveRecording)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (5);
BENCHMARK (BM_PressQuestion)->Unit (benchmark::kMicrosecond)->UseRealTime();
BENCHMARK (BM_DialFrequency)->Unit (benchmark::kMicrosecond)->UseRealTime();
BENCHMARK (BM_GameTimerTick)->Unit (benchmark::kMicrosecond)->UseRealTime();
BENCHMARK (BM_OpenJourney)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_LevelEndPass)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_LevelEndFail)->Unit (benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
