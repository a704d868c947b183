/*
 * Tests GameSession without a window. A ScreenRecord listener stands in for the screen and writes
 * down every notification. The fixture clears the question, session and level files and fixes the
 * random source at 0. The tests drive the session by calling its tick methods and commands
 * directly. They cover a free-play countdown that records one session after zero, a free-play
 * round with scores, records and the idle alarm, and a journey level from its choice through its
 * pass and level unlock to the return to free play.
 */
#include "audio/PluginProcessor.h"
#include "session/GameSession.h"
#include "store/XmlPersistenceInterface.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/** What a screen would show of the session, written down. */
struct ScreenRecord : public GameSession::Listener
{
    // Each override only counts or stores what it was told, and the tests compare these fields
    // after calling session commands.
    void settingsApplied() override { ++settingsApplications; }
    void boardCleared() override { ++boardsCleared; }
    void answerJudged (bool correct) override { verdicts.push_back (correct); }
    void scoreChanged (int correct, int asked) override { score = { correct, asked }; }
    void pauseLabelReset() override { ++pauseLabelResets; }
    void countdownChanged (int remaining) override { countdown.push_back (remaining); }
    void idleTooLong() override { ++idleAlarms; }
    void levelEnded (int level, bool passed, int asked, int correct) override { ended.push_back ({ level, passed, asked, correct }); }
    void journeyLeft() override { ++journeysLeft; }
    void freePlayShown() override { ++freePlayShows; }

    struct Ending
    {
        int level;
        bool passed;
        int asked;
        int correct;
    };

    int settingsApplications = 0, boardsCleared = 0, pauseLabelResets = 0, idleAlarms = 0, journeysLeft = 0, freePlayShows = 0;
    std::vector<bool> verdicts;
    // -1, -1 means scoreChanged has not been called yet.
    std::pair<int, int> score { -1, -1 };
    std::vector<int> countdown;
    std::vector<Ending> ended;
};

/** A session over the process's test HOME with empty progress logs, and no window. */
struct GameSessionTest : public ::testing::Test
{
    void SetUp() override
    {
        // Deleting the files makes the record counts below absolute for each test.
        auto& store = XmlPersistenceInterface::getInstance();
        store.getQuestionsFile().deleteFile();
        store.getSessionsFile().deleteFile();
        store.getLevelsFile().deleteFile();
        processor.prepareToPlay (48000.0, 512);
        session.open();
        session.setListener (&screen);
        // Always the first frequency of the set and the first gain of a pair.
        session.setRandomSource ([] (int) { return 0; });
    }

    // Counts the sessions parsed by the store. questionsRecorded parses the file itself and
    // returns 0 when it is missing or unreadable.
    static size_t sessionsRecorded() { return XmlPersistenceInterface::getInstance().getSessions().size(); }

    static int questionsRecorded()
    {
        auto root = juce::XmlDocument::parse (XmlPersistenceInterface::getInstance().getQuestionsFile());
        return root == nullptr ? 0 : root->getNumChildElements();
    }

    /** Dials the right (or a wrong) frequency, submits, and moves on. */
    void answer (bool right)
    {
        auto& s = session.settings();
        const auto& set = s.frequencyLists[static_cast<size_t> (s.frequencyLevel)];
        // A wrong answer takes the set's first frequency, or its last when the question is the
        // first, so it never equals the question.
        s.responseFrequency = right ? s.questionFrequency : (s.questionFrequency == set.front() ? set.back() : set.front());
        // The gain is copied, so only the frequency decides the verdict.
        s.responseGain = s.questionGain;
        // submit(true) judges the answer and submit(false) moves on to the next question.
        session.submit (true);
        session.submit (false);
    }

    BandwrightAudioProcessor processor;
    // session is built over processor, which is declared first and so constructed first.
    GameSession session { processor };
    ScreenRecord screen;
};
} // namespace

TEST_F (GameSessionTest, CountdownRecordsTheSessionOneSecondAfterZeroAndOnlyOnce)
{
    session.setCountdownSeconds (2);
    session.startCountdown();
    // A 1000 ms interval means one countdownTick per second.
    EXPECT_EQ (session.getCountdownInterval(), 1000);

    // startCountdown already reported 2, and the two ticks report 1 and 0.
    session.countdownTick();
    session.countdownTick();
    // "00:00" stands for one tick before the session ends.
    EXPECT_EQ (screen.countdown, (std::vector<int> { 2, 1, 0 }));
    EXPECT_TRUE (session.isCountdownRunning());
    EXPECT_EQ (sessionsRecorded(), 0u);

    // The third tick, one second after zero, stops the countdown and writes one session with
    // journeyLevel -1, which is free play.
    session.countdownTick();
    EXPECT_FALSE (session.isCountdownRunning());
    EXPECT_EQ (session.getCountdownSeconds(), 0);
    ASSERT_EQ (sessionsRecorded(), 1u);
    EXPECT_EQ (XmlPersistenceInterface::getInstance().getSessions()[0].journeyLevel, -1);

    // Started again at 0 (a return to free play after the countdown ended): one more session.
    session.startCountdown();
    // A countdown started at 0 ends and records on its first tick.
    session.countdownTick();
    EXPECT_EQ (sessionsRecorded(), 2u);
    EXPECT_FALSE (session.isCountdownRunning());
}

TEST_F (GameSessionTest, FreePlayRoundsThroughCommandsOnly)
{
    auto& s = session.settings();
    // The settings are applied once and the score becomes 0 of 0. With the source returning 0,
    // both frequencies are the set's first, 125, and playback starts bypassed.
    session.restartFreePlay();
    EXPECT_EQ (screen.settingsApplications, 1);
    EXPECT_EQ (screen.score, std::make_pair (0, 0));
    EXPECT_EQ (s.questionFrequency, 125);
    EXPECT_EQ (s.responseFrequency, 125);
    EXPECT_EQ (s.currentPlaybackState, bypass);

    session.choosePlayback (question);
    EXPECT_EQ (s.currentPlaybackState, question);

    // Three ticks build idle time that the answers then reset.
    for (int i = 0; i < 3; ++i)
        session.gameTick();
    answer (true);
    answer (false);
    EXPECT_EQ (screen.verdicts, (std::vector<bool> { true, false }));
    EXPECT_EQ (screen.score, std::make_pair (1, 2));
    EXPECT_EQ (questionsRecorded(), 2);
    EXPECT_EQ (session.getIdleTicks(), 0) << "an answer is an interaction";
    EXPECT_EQ (s.currentPlaybackState, bypass);
    EXPECT_TRUE (screen.ended.empty()) << "free play never ends a level";

    // A minute without an interaction raises the alarm once per tick from then on.
    for (int i = 0; i < SessionRules::idleTicksBeforePause; ++i)
        session.gameTick();
    EXPECT_EQ (screen.idleAlarms, 1);
}

TEST_F (GameSessionTest, ALevelFromItsChoiceToItsPassWithoutAWindow)
{
    LevelAttributes level;
    level.levelNumber = 0;
    level.isUnlocked = true;
    level.gainSetting = G12dbCut;
    level.qSetting = Always1;
    level.soundSource = SoundSource::WhiteNoise;
    level.freqLevel = 1;

    session.chooseLevel (level);
    auto& s = session.settings();
    EXPECT_EQ (s.journeyLevel, 0);
    EXPECT_EQ (s.gainSetting, G12dbCut);
    EXPECT_EQ (s.frequencyLevel, 1);
    EXPECT_EQ (s.soundSource.load(), SoundSource::WhiteNoise);
    EXPECT_TRUE (s.isPaused.load());

    session.startLevel();
    EXPECT_FALSE (s.isPaused.load());
    EXPECT_TRUE (session.isGameTimerRunning());
    EXPECT_FALSE (session.isCountdownRunning());

    // Ten answers, all right except the fourth, give 9 of 10. After the tenth the level ends as
    // passed, the game timer stops and the session pauses.
    for (int i = 0; i < 10; ++i)
        answer (i != 3);
    ASSERT_EQ (screen.ended.size(), 1u);
    EXPECT_EQ (screen.ended[0].level, 0);
    EXPECT_TRUE (screen.ended[0].passed);
    EXPECT_EQ (screen.ended[0].asked, 10);
    EXPECT_EQ (screen.ended[0].correct, 9);
    EXPECT_FALSE (session.isGameTimerRunning());
    EXPECT_TRUE (s.isPaused.load());

    // Passing level 0 unlocks level 1 in the store.
    const auto level1 = XmlPersistenceInterface::getInstance().getLevel (1);
    ASSERT_TRUE (level1.has_value());
    EXPECT_TRUE (level1->isUnlocked);

    // The report's OK: free play again, its countdown ending at once.
    session.returnToFreePlay (GameSession::FreePlayReturn::afterLevel);
    // Returning after a level notifies the journey's end and free play once each and sets
    // journeyLevel to -1. It runs both timers, with the countdown already at 0.
    EXPECT_EQ (screen.journeysLeft, 1);
    EXPECT_EQ (screen.freePlayShows, 1);
    EXPECT_EQ (s.journeyLevel, -1);
    EXPECT_EQ (session.getCountdownSeconds(), 0);
    EXPECT_TRUE (session.isCountdownRunning() && session.isGameTimerRunning());
}
