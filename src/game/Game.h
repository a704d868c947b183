#pragma once

#include "core/GameSettings.h"
#include "game/GameSettingsView.h"
#include "game/LevelMatchToggle.h"
#include "game/SessionTimer.h"
#include "game/UserInputView.h"
#include "journey/JourneyPage.h"
#include "playback/PlaybackControl.h"
#include "playback/VerticalGradientMeter.h"
#include "session/GameSession.h"
#include "ui/CustomLookAndFeel.h"
#include "ui/OverlayHost.h"
#include "game/AudioFileOpener.h"
#include "ui/PageChangeButton.h"
#include "ui/Palette.h"
#include "update/CheckForUpdateManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/Picture.h"

class BandwrightAudioProcessor;
struct LevelAttributes;

/** The game screen: its elements and their layout, the key → command table and the pages and
    popups over it. What the game does is the session's; the screen shows it.
*/
class Game : public juce::Component,
             private GameSession::Listener,
             private juce::ChangeListener
{
    // First: the elements below are built on the processor's settings.
    BandwrightAudioProcessor& processor;
    GameSettings& settings;
    GameSession session;

public:
    explicit Game (BandwrightAudioProcessor&);
    ~Game() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Keys do what a click on the same control does; keys the game does not use go on to the
        host. Returns whether the key was used. */
    bool keyPressed (const juce::KeyPress&) override;

    /** Opens an audio file of the user's as the free-play source (a drop, the command line). */
    void openAudioFile (const juce::File&);
    AudioFileOpener* getAudioFileOpener() noexcept { return audioFileOpener.get(); }

    GameSession& getSession() noexcept { return session; }

    static constexpr const char* versionText = JucePlugin_VersionString;
    static constexpr juce::uint32 backgroundColour = Gui::Palette::gameBackground;
    static constexpr juce::uint32 scoreColour = Gui::Palette::accentYellow;
    static constexpr juce::uint32 versionColour = Gui::Palette::textTeal;
    static constexpr float scoreFontHeight = 12.0f;

    /** Left and Right on the journey map move by one level. */
    static constexpr int journeyScrollStep = JourneyPage::scrollStep;
    /** In the standalone app there is no host transport, so Space may submit. */
    bool isStandaloneApp = false;

    // The screen's elements, bottom to top; pages and popups are the overlay host's.
    CustomLookAndFeel lookAndFeel;
    Gui::Picture background;
    SessionTimer sessionTimer;
    PlaybackControl playbackControl;
    GameSettingsView gameSettingsView;
    UserInputView userInputView;
    juce::Label scoreLabel { {}, "0 OF 0 CORRECT" };
    PageChangeButton profileButton { "MY PROFILE" };
    PageChangeButton journeyButton { "JOURNEY" };
    Gui::VerticalGradientMeter meter;
    LevelMatchToggle levelMatchToggle;
    CheckForUpdateManager updateManager;
    juce::Label versionLabel;
    /** Standalone app, pass-through with the input muted: how to hear the input. */
    juce::Label inputMutedNote;
    static constexpr const char* inputMutedText =
        "Pass-through plays your audio input, muted against feedback. To hear it (headphones on),\n"
        "choose Options > Audio/MIDI Settings... and untick \"Mute audio input\".";

    OverlayHost overlays { *this };

private:
    /** The level-match switch: takes effect at the next ramp; remembered for new instances. */
    void levelMatchToggled();

    // GameSession::Listener
    void settingsApplied() override;
    void boardCleared() override;
    void answerJudged (bool correct) override;
    void scoreChanged (int correctCount, int questionCount) override;
    void pauseLabelReset() override;
    void countdownChanged (int remainingSeconds) override;
    void idleTooLong() override;
    void levelEnded (int levelNumber, bool passed, int questionCount, int correctCount) override;
    void journeyLeft() override;
    void freePlayShown() override;

    bool performGameKey (const juce::KeyPress&);
    bool performOverlayKey (Overlay&, const juce::KeyPress&);
    static bool pressIfShown (juce::Button*);
    void stepSlider (juce::Slider&, int steps);
    void setKeyTooltips();

    void showTour();
    void openJourney();
    void openProfile();
    void levelChosen (const LevelAttributes&);
    void showPauseButtonForSource();
    /** Names what plays, and says how to hear a muted input through pass-through. */
    void showSound();
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    /** Soon, if no component has the keyboard focus, the editor takes it: keys work again after
        a menu pick or a closed page without another click. */
    void takeKeyboardFocusBack();
    static void setPageButtonText (PageChangeButton&, const juce::String&);

    void addAudioFileOpener();
    std::unique_ptr<AudioFileOpener> audioFileOpener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Game)
};
