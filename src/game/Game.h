#pragma once

#include "game/GameSettings.h"
#include "game/SessionTimer.h"
#include "game/UserInputView.h"
#include "playback/PlaybackControl.h"
#include "playback/VerticalGradientMeter.h"
#include "ui/CustomLookAndFeel.h"
#include "ui/GameSettingsView.h"
#include "ui/PageChangeButton.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include "ui/Palette.h"

class BandwrightAudioProcessor;
class XmlPersistenceInterface;
class StatsPage;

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

    // The profile screen: built by "MY PROFILE" on every opening and owned here. "< BACK"
    // detaches it; it is released afterwards, never inside its own click.
    void openProfile();
    std::unique_ptr<StatsPage> statsPage;

private:
    void releaseClosedProfile();
    void judgeResponse();
    void nextQuestion();
    void showPauseButtonForSource();
    static void setPageButtonText (PageChangeButton&, const juce::String&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Game)
};
