#pragma once

#include "core/GameSettings.h"
#include "game/SessionTimer.h"
#include "game/UserInputView.h"
#include "journey/JourneyPage.h"
#include "journey/PostLevelReportView.h"
#include "journey/PreLevelTutorial.h"
#include "onboarding/AFKPopup.h"
#include "onboarding/TutorialFlow.h"
#include "playback/PlaybackControl.h"
#include "playback/VerticalGradientMeter.h"
#include "session/QuestionGenerator.h"
#include "ui/CustomLookAndFeel.h"
#include "game/GameSettingsView.h"
#include "ui/PageChangeButton.h"
#include "ui/Palette.h"
#include "update/CheckForUpdateManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

class BandwrightAudioProcessor;
class XmlPersistenceInterface;
class StatsPage;
class SmartPracticeFeed;

/** The game screen: holds every element of the game, runs free play and the game timer
    (practice-time accrual, idle ticks, session end).
*/
class Game : public juce::Component, public juce::Timer
{
public:
    explicit Game (BandwrightAudioProcessor&);
    ~Game() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Keys do what a click on the same control does; keys the game does not use go on to the
        host. Returns whether the key was used. */
    bool keyPressed (const juce::KeyPress&) override;

    /** The game timer's five-second tick. */
    void timerCallback() override;
    /** Appends one session record for the current journey level (−1 in free play). */
    void onTimerFinished();

    /** Puts the playback mode, the response and the response panel back to their start. */
    void zeroBoard();
    /** Draws the next hidden question into the settings. */
    void applyNewRandomQuestionFrequency();
    /** A uniform int in 0 … n−1 from a generator seeded afresh from the system's entropy. */
    static int getRandomInt (int n);
    /** Where the question draw takes its random numbers: getRandomInt unless a test sets it. */
    QuestionGenerator::RandomIntSource randomIntSource = &Game::getRandomInt;

    /** SMART free play's picture of the listener, shared by every game screen of the process
        and kept in step with the questions file (read once, then answer by answer). */
    static SmartPracticeFeed& smartPracticeFeed();
    /** The SMART switch: stores the choice ("smartpractice") and starts a new round. */
    void smartPracticeToggled (bool on);

    /** Shows "N OF M CORRECT". */
    void setSessionCorrectLabel (int correctCount, int questionCount);

    /** The settings-changed handler: reconfigure for the settings, new question, score from zero. */
    void restartFreePlay();

    /** Where the user comes back to free play from. */
    enum class FreePlayReturn
    {
        fromProfile,
        fromJourney,
        afterLevel
    };
    void returnToFreePlay (FreePlayReturn from);

    // Handlers installed on the children (public so they can be driven directly).
    void playbackStateChanged (playbackState);
    void responseChanged();
    void pauseToggled (bool paused);
    void soundSourceChanged (SoundSource);
    void submitPressed (bool isSubmit);

    static constexpr const char* versionText = JucePlugin_VersionString;
    static constexpr juce::uint32 backgroundColour = Gui::Palette::gameBackground;
    static constexpr juce::uint32 scoreColour = Gui::Palette::accentYellow;
    static constexpr juce::uint32 versionColour = Gui::Palette::textTeal;

    /** Left and Right on the journey map move by one level. */
    static constexpr int journeyScrollStep = 200;
    /** In the standalone app there is no host transport, so Space may submit. */
    bool isStandaloneApp = false;
    int elapsedSessionSeconds = 0;
    int sessionLengthSeconds = 300;
    CustomLookAndFeel lookAndFeel;
    juce::Label versionLabel;
    BandwrightAudioProcessor& processor;
    GameSettings* settings;
    XmlPersistenceInterface* persistence = nullptr;
    PlaybackControl playbackControl;
    GameSettingsView gameSettingsView;
    UserInputView userInputView;
    Gui::VerticalGradientMeter meter;
    juce::Label scoreLabel { {}, "0 OF 0 CORRECT" };
    SessionTimer sessionTimer;
    PageChangeButton profileButton { "MY PROFILE" };
    PageChangeButton journeyButton { "JOURNEY" };
    juce::ImageComponent background;

    // First-run tour, inactivity pause and update notice.
    TutorialFlow tutorial { settings };
    AFKPopup afkPopup;
    CheckForUpdateManager updateManager;

    /** Whether a page or popup lies over the whole game (the tour, the inactivity popup, the
        journey and profile pages, the level popups): any visible child other than the
        background that spans the game's whole area. The inactivity popup never rises then. */
    bool isGameCovered() const;
    /** The tour's end: counts as an interaction, starts the countdown, stores the choice at once. */
    void tutorialFinished (bool skipNextTime);
    /** Stops both timers and shows the inactivity popup. */
    void showInactivityPopup();
    /** "I'M HERE": hides the popup and restarts the timers; playback is left as it is. */
    void resumeFromInactivity();

    //==============================================================================
    // The journey: the level popups live as long as the screen; the map is built on each
    // opening and released after it has closed itself.
    PostLevelReportView postLevelReport;
    PreLevelTutorial preLevelTutorial;
    std::unique_ptr<JourneyPage> journeyPage;

    /** The journey button ("JOURNEY", or "BACK" abandoning a running level): opens the map. */
    void openJourney();
    /** A level chosen on the map: the pre-level popup, the level's settings, paused. */
    void startLevel (const LevelAttributes&);
    /** "START LEVEL": plays the level from its first question. */
    void startLevelPlay();
    /** In front of the next question while a level runs: ends it as passed or failed. */
    void checkLevelEnd();

    // The profile screen: built by "MY PROFILE" on every opening and owned here. "< BACK"
    // detaches it; it is released afterwards, never inside its own click.
    void openProfile();
    std::unique_ptr<StatsPage> statsPage;

private:
    bool performGameKey (const juce::KeyPress&);
    bool performCoverKey (const juce::KeyPress&);
    static bool pressIfShown (juce::Button&);
    void stepSlider (juce::Slider&, int steps);
    void setKeyTooltips();

    void startCountdownOrTour();
    void addInactivityPopup();
    void addUpdateNotice();
    /** A countdown that had ended (or was stopped for a level) stays stopped after the pause. */
    bool countdownRanBeforePause = true;

    void buildJourney();
    void releaseJourneyPage();
    std::unique_ptr<JourneyPage> closedJourneyPage;
    void releaseClosedProfile();

    void judgeResponse();
    void nextQuestion();
    void showPauseButtonForSource();
    static void setPageButtonText (PageChangeButton&, const juce::String&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Game)
};
