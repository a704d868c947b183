/*
 * Runs the game's session over the processor's shared gameSettings: it counts practice time,
 * records sessions, draws and judges questions, ends journey levels and switches between free play
 * and levels, telling an optional listener of each change. open must run first, since it sets the
 * persistence pointer that every store access goes through. A level is picked with chooseLevel,
 * which loads its source halted and copies its settings, and is then begun with startLevel. submit
 * alternates between judging an answer and moving on to the next question.
 */
#include "session/GameSession.h"

#include "audio/PluginProcessor.h"
#include "core/LogManager.h"
#include "session/LevelEndRule.h"
#include "session/ResponseJudge.h"
#include "store/XmlPersistenceInterface.h"

#include <limits>

namespace
{
// The user setting that tourWanted reads and tourFinished writes.
constexpr auto tourSkipKey = "tutorialskip";
}

GameSession::GameSession (BandwrightAudioProcessor& p)
    : processor (p),
      gameSettings (p.gameSettings)
{
}

GameSession::~GameSession() = default;

void GameSession::open()
{
    // Every later read or write of the store dereferences this pointer.
    persistence = &XmlPersistenceInterface::getInstance();
    persistence->initProperties();
    persistence->createOriginalXMLLevelsFile();

    // The first game screen over this record applies the stored choice; a reopened editor,
    // or a plug-in state restored before, keeps what the record holds.
    if (! gameSettings.preferencesApplied)
    {
        gameSettings.preferencesApplied = true;
        if (auto* preferences = persistence->properties.getUserSettings())
            gameSettings.smartPractice = preferences->getBoolValue ("smartpractice", false);
    }
}

SmartPracticeFeed& GameSession::smartPracticeFeed()
{
    // A function-local static, built on first use and shared by every session in the process.
    static SmartPracticeFeed feed;
    return feed;
}

void GameSession::setSmartPractice (bool on)
{
    gameSettings.smartPractice = on;
    if (auto* preferences = persistence->properties.getUserSettings())
    {
        preferences->setValue ("smartpractice", juce::String (on ? "1" : "0"));
        preferences->saveIfNeeded();
    }
    // Restarting free play draws the next question from the newly chosen generator and zeroes the
    // score.
    restartFreePlay();
}

//==============================================================================
bool GameSession::tourWanted() const
{
    auto* preferences = persistence->properties.getUserSettings();
    // Without a settings file the tour is always offered.
    return preferences == nullptr || ! preferences->getBoolValue (tourSkipKey, false);
}

void GameSession::tourFinished (bool skipNextTime)
{
    noteInteraction();
    // The countdown only begins once the tour is closed.
    startCountdown();

    if (auto* preferences = persistence->properties.getUserSettings())
    {
        preferences->setValue (tourSkipKey, skipNextTime);
        preferences->save();
    }
}

//==============================================================================
void GameSession::startGameTimer() { gameTimer.startTimer (SessionRules::gameTimerIntervalMs); }
void GameSession::stopGameTimer() { gameTimer.stopTimer(); }
void GameSession::startCountdown() { countdown.startTimer (SessionRules::countdownIntervalMs); }
void GameSession::stopCountdown() { countdown.stopTimer(); }

void GameSession::gameTick()
{
    // The rules decide, per tick, whether practice time is added and whether the session length
    // has been reached.
    const auto tick = SessionRules::advanceGameTimer (elapsedSessionSeconds, idleTicks, sessionLengthSeconds);

    if (tick.addPracticeTime)
        persistence->addToTotalTime (SessionRules::secondsPerGameTick);

    if (tick.sessionLengthReached && SessionRules::gameTimerRecordsSession (gameSettings.journeyLevel))
        recordSession();

    // This fires on every tick while idleTicks stays at or above the limit, not just once.
    if (idleTicks >= SessionRules::idleTicksBeforePause && listener != nullptr)
        listener->idleTooLong();
}

void GameSession::setCountdownSeconds (int seconds)
{
    countdownSeconds = seconds;
    if (listener != nullptr)
        listener->countdownChanged (countdownSeconds);
}

void GameSession::countdownTick()
{
    // The tick after the display reaches 0 stops the countdown and records the session; a
    // countdown set to 0 records on its first tick.
    if (countdownSeconds < 1)
    {
        countdown.stopTimer();
        recordSession();
        return;
    }
    setCountdownSeconds (countdownSeconds - 1);
}

void GameSession::recordSession()
{
    Utils::SessionData session;
    session.journeyLevel = gameSettings.journeyLevel;
    session.datePlayed = Utils::getMyFormatCurrentDate();
    session.timePlayedSeconds = sessionLengthSeconds;
    // A failed write is only logged, and play goes on.
    if (! persistence->appendSession (session))
        LogManager::getInstance().log ("Could not record the session in Sessions.xml");
}

void GameSession::holdForInactivity()
{
    // Remembered so that resuming restarts the countdown only if it was running; the game timer
    // always restarts.
    countdownRanBeforePause = countdown.isTimerRunning();
    stopGameTimer();
    stopCountdown();
}

void GameSession::resumeFromInactivity()
{
    noteInteraction();
    if (countdownRanBeforePause)
        startCountdown();
    startGameTimer();
    // Reset to true, so a resume without a preceding hold restarts the countdown.
    countdownRanBeforePause = true;
}

//==============================================================================
void GameSession::clearBoard()
{
    // The response starts over from the gain setting's starting gain and from the first frequency
    // of the level's list.
    gameSettings.responseGain = QuestionGenerator::startingResponseGain (gameSettings.gainSetting);
    if (listener != nullptr)
        listener->boardCleared();

    // The level is clamped to the lists; for example, level 7 with five lists uses the last list.
    const auto level = juce::jlimit (0, static_cast<int> (gameSettings.frequencyLists.size()) - 1, gameSettings.frequencyLevel);
    gameSettings.responseFrequency = gameSettings.frequencyLists[static_cast<size_t> (level)].front();

    gameSettings.currentPlaybackState = bypass;
    processor.rampToFlat();
}

void GameSession::drawQuestion()
{
    // Smart practice applies only in free play, where journeyLevel is negative.
    if (gameSettings.smartPractice && gameSettings.journeyLevel < 0)
        smartPracticeFeed().practiceFor (*persistence).drawQuestion (gameSettings, randomInt);
    else
        QuestionGenerator::drawQuestion (gameSettings, randomInt);
}

void GameSession::choosePlayback (playbackState state)
{
    gameSettings.currentPlaybackState = state;
    switch (state)
    {
        case bypass: processor.rampToFlat(); break;
        case question: processor.rampTo (gameSettings.questionGain, static_cast<float> (gameSettings.questionFrequency)); break;
        case response: processor.rampTo (gameSettings.responseGain, static_cast<float> (gameSettings.responseFrequency)); break;
    }
}

void GameSession::responseEdited()
{
    // The edit is heard at once only while the response is playing; otherwise it applies when the
    // response is next chosen.
    if (gameSettings.currentPlaybackState == response)
        processor.retargetRamp (gameSettings.responseGain, static_cast<float> (gameSettings.responseFrequency));
}

void GameSession::submit (bool isSubmit)
{
    // Submitting judges the answer; moving on first checks whether the level has ended, then draws
    // a new question.
    if (isSubmit)
    {
        judgeResponse();
    }
    else
    {
        checkLevelEnd();
        nextQuestion();
    }
}

void GameSession::judgeResponse()
{
    noteInteraction();

    const auto verdict = ResponseJudge::judge (gameSettings);
    // The counts change before the listener is told, so scoreChanged carries the new totals.
    ++gameSettings.questionCount;
    if (verdict.correct)
        ++gameSettings.correctCount;

    if (listener != nullptr)
    {
        listener->answerJudged (verdict.correct);
        listener->scoreChanged (gameSettings.correctCount, gameSettings.questionCount);
    }

    const auto record = ResponseJudge::questionRecord (gameSettings);
    const auto written = persistence->appendQuestion (record);
    if (! written)
        LogManager::getInstance().log ("Could not record the answer in Questions.xml");
    // The feed is told whether the record reached the store.
    smartPracticeFeed().answerRecorded (*persistence, record, written);
}

void GameSession::nextQuestion()
{
    noteInteraction();
    clearBoard();
    drawQuestion();
    gameSettings.currentPlaybackState = bypass;
    processor.rampToFlat();
}

void GameSession::checkLevelEnd()
{
    // Free play and a level without answers never end.
    if (gameSettings.journeyLevel == -1 || gameSettings.questionCount == 0)
        return;

    const auto outcome = LevelEndRule::check (gameSettings.correctCount, gameSettings.questionCount);
    if (outcome == LevelEndRule::Outcome::goesOn)
        return;

    const bool passed = outcome == LevelEndRule::Outcome::passed;
    const auto level = gameSettings.journeyLevel;
    const auto score = LevelEndRule::levelScore (gameSettings.correctCount, gameSettings.questionCount);

    stopGameTimer();
    holdPlayback (true);
    if (listener != nullptr)
        listener->levelEnded (level, passed, gameSettings.questionCount, gameSettings.correctCount);

    if (passed)
    {
        persistence->updateLevelAsWon (level);
        if (level < std::numeric_limits<int>::max()) // a hand-edited number at the limit has no next level
            persistence->unlockLevel (level + 1);
    }
    // The best score is updated whether or not the level was passed.
    persistence->updateBestScoreIfNeeded (level, score);
}

void GameSession::restartFreePlay()
{
    if (listener != nullptr)
        listener->settingsApplied();

    clearBoard();
    drawQuestion();

    // The score is zeroed after the draw, and the listener is shown 0 of 0.
    gameSettings.correctCount = 0;
    gameSettings.questionCount = 0;
    if (listener != nullptr)
        listener->scoreChanged (0, 0);
}

//==============================================================================
void GameSession::holdPlayback (bool hold)
{
    processor.setPaused (hold);
}

void GameSession::setPaused (bool paused)
{
    processor.setPaused (paused);
}

void GameSession::selectSource (SoundSource source)
{
    if (listener != nullptr)
        listener->pauseLabelReset();
    processor.selectSource (source);
}

void GameSession::holdForPage()
{
    holdPlayback (true);
    noteInteraction();
    stopCountdown();
    stopGameTimer();
}

void GameSession::returnToFreePlay (FreePlayReturn from)
{
    // Returning from the profile keeps the current journey level; every other return leaves the
    // journey.
    const bool leavesJourney = from != FreePlayReturn::fromProfile;

    if (leavesJourney && listener != nullptr)
        listener->journeyLeft();

    // After a level's report the countdown ends at once, recording the free-play session.
    if (from == FreePlayReturn::afterLevel)
        setCountdownSeconds (0);
    startCountdown();
    startGameTimer();

    noteInteraction();
    if (leavesJourney)
        gameSettings.journeyLevel = -1;

    restartFreePlay();

    if (listener != nullptr)
        listener->pauseLabelReset();
    processor.selectSource (processor.freePlaySoundSource());

    // This clears the board again after the source switch; the question drawn by restartFreePlay
    // stays.
    clearBoard();
    if (listener != nullptr)
        listener->freePlayShown();
}

void GameSession::chooseLevel (const LevelAttributes& level)
{
    noteInteraction();
    // The session time counts from the moment the level is chosen.
    elapsedSessionSeconds = 0;

    gameSettings.correctCount = 0;
    gameSettings.questionCount = 0;
    if (listener != nullptr)
        listener->pauseLabelReset();

    // Loaded halted: nothing is heard behind the level's introduction.
    processor.selectSource (level.soundSource, true);

    gameSettings.frequencyLevel = level.freqLevel;
    gameSettings.gainSetting = level.gainSetting;
    gameSettings.qSetting = level.qSetting;
    gameSettings.journeyLevel = level.levelNumber;
}

void GameSession::startLevel()
{
    noteInteraction();
    // Releases the hold on playback, so the level's source is heard.
    holdPlayback (false);

    // The countdown stays stopped: during a level the game timer's count closes the session.
    startGameTimer();

    restartFreePlay();
    clearBoard();
    drawQuestion();
}
