#pragma once

#include "core/GameSettings.h"
#include "session/QuestionGenerator.h"
#include "session/SessionRules.h"
#include "store/LevelAttributes.h"
#include "session/SmartPracticeFeed.h"

#include <juce_events/juce_events.h>

class BandwrightAudioProcessor;
class XmlPersistenceInterface;

/** The game without its window: question flow and score, free play and journey levels, the
    countdown and the practice clock, idle tracking, pause and sound source, and every write to
    the progress files. The screen drives it with commands and hears back through Listener.
*/
class GameSession
{
public:
    /** What the screen shows of the session. Called on the message thread, inside commands. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The settings bar and the response panel take the current settings. */
        virtual void settingsApplied() = 0;
        /** The board is back at its start: bypass selected, the response panel cleared. */
        virtual void boardCleared() = 0;
        /** An answer was judged: the verdict and the right answer are shown. */
        virtual void answerJudged (bool correct) = 0;
        virtual void scoreChanged (int correctCount, int questionCount) = 0;
        /** Playback runs again after a source change or a level's start: the pause button says so. */
        virtual void pauseLabelReset() = 0;
        virtual void countdownChanged (int remainingSeconds) = 0;
        /** Nobody has touched the game for three minutes. */
        virtual void idleTooLong() = 0;
        /** A level has ended: its report is due. */
        virtual void levelEnded (int levelNumber, bool passed, int questionCount, int correctCount) = 0;
        /** Free play is back after a level or the journey map. */
        virtual void journeyLeft() = 0;
        /** Free play has been set up again; the menus show their placeholders. */
        virtual void freePlayShown() = 0;
    };

    explicit GameSession (BandwrightAudioProcessor&);
    ~GameSession();

    /** Prepares the progress files; the first thing the game does. */
    void open();
    void setListener (Listener* l) noexcept { listener = l; }
    /** SMART free play's picture of the listener, shared by every session of the process and
        kept in step with the questions file (read once, then answer by answer). */
    static SmartPracticeFeed& smartPracticeFeed();
    /** The SMART switch: stores the choice ("smartpractice") and starts a new round. */
    void setSmartPractice (bool on);

    /** Where questions take their random numbers from (tests give a fixed sequence). */
    void setRandomSource (QuestionGenerator::RandomIntSource source) { randomInt = std::move (source); }

    GameSettings& settings() noexcept { return gameSettings; }
    const GameSettings& settings() const noexcept { return gameSettings; }

    //==============================================================================
    /** Any click or key: the practice clock runs again and the inactivity pause is put off. */
    void noteInteraction() noexcept { idleTicks = 0; }
    int getIdleTicks() const noexcept { return idleTicks; }

    /** Whether the first-run tour should be shown (not skipped by the user's choice). */
    bool tourWanted() const;
    /** The tour's end: counts as an interaction, starts the countdown, stores the choice at once. */
    void tourFinished (bool skipNextTime);

    //==============================================================================
    // The two clocks: the five-second game tick (practice time, idle, a level's session) and the
    // visible countdown (the free-play session).
    void startGameTimer();
    void stopGameTimer();
    bool isGameTimerRunning() const { return gameTimer.isTimerRunning(); }
    int getGameTimerInterval() const { return gameTimer.getTimerInterval(); }
    /** One tick of the game timer. */
    void gameTick();

    void startCountdown();
    void stopCountdown();
    bool isCountdownRunning() const { return countdown.isTimerRunning(); }
    int getCountdownInterval() const { return countdown.getTimerInterval(); }
    int getCountdownSeconds() const noexcept { return countdownSeconds; }
    void setCountdownSeconds (int seconds);
    /** One second of the countdown; one second after "00:00" it records the session and stops. */
    void countdownTick();

    int getElapsedSessionSeconds() const noexcept { return elapsedSessionSeconds; }
    void setElapsedSessionSeconds (int seconds) noexcept { elapsedSessionSeconds = seconds; }
    int getSessionLengthSeconds() const noexcept { return sessionLengthSeconds; }

    /** Appends one session record for the current journey level (−1 in free play). */
    void recordSession();

    /** Stops both clocks for the inactivity popup. */
    void holdForInactivity();
    /** "I'M HERE": the clocks run again; a countdown that had ended or was stopped for a level stays stopped. */
    void resumeFromInactivity();

    //==============================================================================
    /** The playback mode, the response and the response panel back to their start. */
    void clearBoard();
    /** Draws the next hidden question into the settings. */
    void drawQuestion();

    /** BYPASS, QUESTION or RESPONSE. */
    void choosePlayback (playbackState);
    /** The response was dialled: in RESPONSE the filter follows it. */
    void responseEdited();
    /** SUBMIT RESPONSE (true) or NEXT QUESTION (false). */
    void submit (bool isSubmit);
    /** In front of the next question while a level runs: ends it as passed or failed. */
    void checkLevelEnd();

    /** New settings from the menus: reconfigure, a new question, the score from zero. */
    void restartFreePlay();

    //==============================================================================
    void setPaused (bool paused);
    void selectSource (SoundSource);

    /** A page (the journey map, the profile) opens over the game: playback and both clocks stop. */
    void holdForPage();

    /** Where the user comes back to free play from. */
    enum class FreePlayReturn
    {
        fromProfile,
        fromJourney,
        afterLevel
    };
    void returnToFreePlay (FreePlayReturn from);

    /** A level chosen on the map: its settings and source, paused until it starts. */
    void chooseLevel (const LevelAttributes&);
    /** "START LEVEL": plays the level from its first question. */
    void startLevel();

private:
    void judgeResponse();
    void nextQuestion();
    /** Stops or restarts what is heard, through the processor's one pause. */
    void holdPlayback (bool hold);

    BandwrightAudioProcessor& processor;
    GameSettings& gameSettings;
    XmlPersistenceInterface* persistence = nullptr;
    Listener* listener = nullptr;
    QuestionGenerator::RandomIntSource randomInt { &QuestionGenerator::getRandomInt };

    int idleTicks = 0;
    int elapsedSessionSeconds = 0;
    int sessionLengthSeconds = SessionRules::defaultSessionLengthSeconds;
    int countdownSeconds = SessionRules::defaultSessionLengthSeconds;
    /** A countdown that had ended (or was stopped for a level) stays stopped after the pause. */
    bool countdownRanBeforePause = true;

    juce::TimedCallback gameTimer { [this] { gameTick(); } };
    juce::TimedCallback countdown { [this] { countdownTick(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GameSession)
};
