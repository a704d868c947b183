/*
 * This is the main game screen. It builds and lays out the controls and wires each control's
 * callback into the GameSession. It also listens to the session and turns its notices (settings
 * applied, answer judged, score, countdown, level ended, idle) into screen changes. Pages and
 * popups are pushed onto overlays; while one is on top, keyPressed sends keys only to it,
 * otherwise to the game controls through KeyboardControl commands. The audio file opener's status
 * line and the input-muted note share one place, and showSound decides which of them shows.
 */
#include "game/Game.h"

#include "BinaryData.h"
#include "audio/PluginProcessor.h"
#include "core/LogManager.h"
#include "game/KeyboardControl.h"
#include "journey/PostLevelReportView.h"
#include "journey/PreLevelTutorial.h"
#include "onboarding/AFKPopup.h"
#include "onboarding/TutorialFlow.h"
#include "session/ResponseJudge.h"
#include "stats/StatsPage.h"
#include "store/XmlPersistenceInterface.h"
#include "ui/FontManager.h"

Game::Game (BandwrightAudioProcessor& p)
    : processor (p),
      settings (p.gameSettings),
      session (p),
      playbackControl (&settings),
      gameSettingsView (&settings),
      userInputView (&settings),
      meter ([&proc = p] { return proc.getOutputLevelDb(); })
{
    // This decides whether the input-muted note can show and which keys gameCommandFor maps, such
    // as SPACE for submit.
    isStandaloneApp = processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;

    auto& log = LogManager::getInstance();
    log.log (versionText);
    log.log ("Game Constructor");

    session.open();
    session.setListener (this);

    background.setPicture ("main_background_png");
    background.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (background);
    addAndMakeVisible (sessionTimer);
    // The dial shows the session's countdown before the first countdownChanged arrives.
    sessionTimer.setRemainingSeconds (session.getCountdownSeconds());

    addAndMakeVisible (playbackControl);
    playbackControl.onPlaybackStateChanged = [this] (playbackState s) { session.choosePlayback (s); };
    playbackControl.onPauseToggled = [this] (bool paused) { session.setPaused (paused); };

    addAndMakeVisible (gameSettingsView);
    // After a settings change the session restarts free play, and the keys go back to the editor
    // instead of the menu just used.
    gameSettingsView.onSettingsChanged = [this] { session.restartFreePlay(); takeKeyboardFocusBack(); };
    gameSettingsView.onSoundSourceChanged = [this] (SoundSource s) { session.selectSource (s); };
    gameSettingsView.onSmartPracticeChanged = [this] (bool on) { session.setSmartPractice (on); };
    // The session has applied the stored choice by now.
    gameSettingsView.smartToggle.setToggleState (settings.smartPractice, juce::dontSendNotification);

    addAndMakeVisible (userInputView);
    userInputView.onSubmit = [this] (bool isSubmit) { session.submit (isSubmit); };
    userInputView.onResponseChanged = [this] { session.responseEdited(); };

    // The label shares the timer dial with the time field: its text sits under the field, and
    // inside the dial's minute marks. The label's box reaches past the dial's centre to the
    // right, so the right border centres the text on the dial; 12 px is the pixel font's own size.
    scoreLabel.setFont (Gui::pixelFont (scoreFontHeight));
    scoreLabel.setColour (juce::Label::textColourId, juce::Colour (scoreColour));
    scoreLabel.setJustificationType (juce::Justification::centredBottom);
    // juce::BorderSize takes top, left, bottom and right, so 35 px comes off the right.
    scoreLabel.setBorderSize ({ 1, 5, 8, 35 });
    scoreLabel.setMinimumHorizontalScale (0.7f);
    scoreLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (scoreLabel);

    addAndMakeVisible (profileButton);
    profileButton.onClick = [this] { openProfile(); };
    addAndMakeVisible (journeyButton);
    journeyButton.onClick = [this] { openJourney(); };

    addAndMakeVisible (meter);
    addAudioFileOpener();

    // The stored choice is set silently, so levelMatchToggled does not run and rewrite the
    // preference at startup.
    levelMatchToggle.setToggleState (settings.levelMatch, juce::dontSendNotification);
    levelMatchToggle.onClick = [this] { levelMatchToggled(); };
    addAndMakeVisible (levelMatchToggle);

    inputMutedNote.setText (inputMutedText, juce::dontSendNotification);
    inputMutedNote.setFont (Gui::pixelFont (12.0f));
    inputMutedNote.setColour (juce::Label::textColourId, juce::Colour (Gui::Palette::textTeal));
    inputMutedNote.setJustificationType (juce::Justification::centred);
    inputMutedNote.setMinimumHorizontalScale (0.9f);
    inputMutedNote.setInterceptsMouseClicks (false, false);
    addChildComponent (inputMutedNote);
    processor.soundChanges.addChangeListener (this);
    // One first call shows the current source before any change broadcast arrives.
    showSound();

    addAndMakeVisible (updateManager);
    updateManager.checkForUpdate (CheckForUpdateManager::serviceAddress (XmlPersistenceInterface::getInstance().properties.getUserSettings()));

    versionLabel.setText (juce::String ("V ") + versionText, juce::dontSendNotification);
    versionLabel.setFont (Gui::pixelFont (16.0f));
    versionLabel.setColour (juce::Label::textColourId, juce::Colour (versionColour));
    versionLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (versionLabel);

    // Popups lie under the update notice and the version label; pages over everything.
    overlays.keepPopupsBelow (updateManager);
    // Closing any overlay returns the keys to the editor.
    overlays.onClosed = [this] { takeKeyboardFocusBack(); };

    session.startGameTimer();
    // The countdown stands still until the tour ends.
    if (session.tourWanted())
        showTour();
    else
        session.startCountdown();

    // The board is cleared before the first question is drawn.
    session.clearBoard();
    session.drawQuestion();

    // A level still set here was running when the previous editor closed: it ends abandoned,
    // as BACK would end it, instead of running on unseen behind free play. Its return to free
    // play starts the countdown, which the tour holds still until its end.
    if (settings.journeyLevel != -1)
    {
        session.returnToFreePlay (GameSession::FreePlayReturn::fromJourney);
        if (session.tourWanted())
            session.stopCountdown();
    }

    // Keys reach the editor, never a focused child button that would take Enter for itself.
    KeyboardControl::keepFocusOff (*this);
    setKeyTooltips();
}

Game::~Game()
{
    // Both notifiers are unhooked before the timers stop, so neither calls into this screen while
    // it is being taken down.
    processor.soundChanges.removeChangeListener (this);
    session.setListener (nullptr);
    session.stopGameTimer();
    session.stopCountdown();
    LogManager::getInstance().log ("~Game() deconstructor");
}

void Game::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void Game::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    background.setBounds (0, 0, w, h);
    // These are fixed pixel positions; the right-hand column is placed from w so that it follows
    // the width.
    playbackControl.setBounds (220, 160, 320, 240);
    meter.setBounds (555, 200, 22, 175);
    gameSettingsView.setBounds (10, 90, 610, 70);
    userInputView.setBounds (200, h - 290, 630, 190);
    sessionTimer.setBounds (w - 395, 200, 180, 180);
    // The label's text spans w-360 to w-250 inside the borders, so its centre is w-305. That
    // matches the dial's centre, w-395 plus half of 180.
    scoreLabel.setBounds (w - 365, 225, 150, 100);
    journeyButton.setBounds (w - 390, 100, 170, 40);
    profileButton.setBounds (w - 190, 100, 170, 40);
    levelMatchToggle.setBounds (w - 390, 388, 170, 26);
    versionLabel.setBounds (w - 180, h - 40, 180, 30);
    inputMutedNote.setBounds (110, h - 76, w - 220, 34); // between the response panel and the update notice
    updateManager.setBounds (w - 675, h - 40, 330, 30);
    // This guards against resized running before addAudioFileOpener has created the opener.
    if (audioFileOpener != nullptr)
        audioFileOpener->setBounds (190, h - 68, 650, 16); // under the response panel: the strip beside SMART is too low for a line
    overlays.layOut();
}

void Game::levelMatchToggled()
{
    settings.levelMatch = levelMatchToggle.getToggleState();
    // Without a user settings file the choice holds only for this session. Otherwise it is saved
    // at once, as "1" or "0".
    if (auto* preferences = XmlPersistenceInterface::getInstance().properties.getUserSettings())
    {
        preferences->setValue (LevelMatchToggle::preferenceKey, settings.levelMatch ? "1" : "0");
        preferences->save();
    }
}

//==============================================================================
// What the session asks of the screen.
void Game::settingsApplied()
{
    userInputView.configureBasedOnCurrentSettings();
    gameSettingsView.configureBasedOnCurrentSettings();
    showPauseButtonForSource();
}

void Game::boardCleared()
{
    playbackControl.selectBypassButton();
    userInputView.zeroComponent();
}

void Game::answerJudged (bool correct)
{
    userInputView.submitButton.showVerdict (correct);
    userInputView.markCorrectAnswer (settings.questionFrequency, settings.questionGain);
    // The verdict is worked out again from the settings, which now hold both the question and the
    // response.
    userInputView.showVerdictLine (ResponseJudge::verdictText (ResponseJudge::judge (settings), settings), correct);
}

void Game::scoreChanged (int correctCount, int questionCount)
{
    scoreLabel.setText (ResponseJudge::scoreText (correctCount, questionCount), juce::dontSendNotification);
}

void Game::pauseLabelReset()
{
    playbackControl.showPauseText();
}

void Game::countdownChanged (int remainingSeconds)
{
    sessionTimer.setRemainingSeconds (remainingSeconds);
}

void Game::idleTooLong()
{
    // Never over a page or popup: whoever is there is busy with it.
    if (overlays.top() != nullptr)
        return;

    // The session is held before the popup appears, so nothing runs on while it covers the game.
    session.holdForInactivity();
    auto& popup = overlays.push<AFKPopup>();
    // It covers the whole game, the version label and the update notice too: nothing behind it
    // may take a click ("Here" stayed clickable over "ARE YOU THERE?").
    popup.toFront (false);
    popup.resumeButton.setTooltip (KeyboardControl::tooltip ("I'M HERE", "ENTER"));
    KeyboardControl::keepFocusOff (popup);
    popup.onResume = [this, &popup] { popup.close(); session.resumeFromInactivity(); };
}

void Game::levelEnded (int levelNumber, bool passed, int questionCount, int correctCount)
{
    auto& report = overlays.push<PostLevelReportView>();
    report.okButton.setTooltip (KeyboardControl::tooltip ("OK", "ENTER"));
    KeyboardControl::keepFocusOff (report);
    report.configurePostLevelReport (levelNumber, passed, questionCount, correctCount);
    // Only OK leaves the level; the report stays up until then.
    report.onContinue = [this, &report] { report.close(); session.returnToFreePlay (GameSession::FreePlayReturn::afterLevel); };
}

void Game::journeyLeft()
{
    setPageButtonText (journeyButton, "JOURNEY");
    profileButton.setVisible (true);
}

void Game::freePlayShown()
{
    // This runs without notification, so clearing the menus triggers none of their change
    // callbacks.
    for (auto* menu : gameSettingsView.menus())
        menu->setSelectedId (-1, juce::dontSendNotification);
    showPauseButtonForSource();
}

void Game::showPauseButtonForSource()
{
    // A pass-through source has no pause, so the button hides; performGameKey then ignores the
    // pause key too.
    playbackControl.pauseButton.setVisible (settings.soundSource != SoundSource::PassThrough);
}

void Game::showSound()
{
    // The source is loaded once, so the sound name and the note both use the same value.
    const auto source = settings.soundSource.load();
    playbackControl.showSoundName (source == SoundSource::UserFile ? processor.getAudioFile().getFileName()
                                                                   : juce::String (GameVocabulary::soundSourceName (source)));
    // The file opener's status line shares the note's place; its message goes first.
    const auto statusShows = audioFileOpener != nullptr && audioFileOpener->getStatusText().isNotEmpty();
    // For example, in the standalone app with pass-through selected and the input muted, the note
    // shows only while the opener's status line is empty.
    inputMutedNote.setVisible (isStandaloneApp && source == SoundSource::PassThrough && processor.isInputMuted() && ! statusShows);
}

void Game::changeListenerCallback (juce::ChangeBroadcaster*)
{
    showSound();
}

void Game::takeKeyboardFocusBack()
{
    // Deferred: a menu's window is still going away while its pick is delivered.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<Game> (this)]
    {
        // If something already has the focus, it is left alone.
        if (safe == nullptr || juce::Component::getCurrentlyFocusedComponent() != nullptr)
            return;
        // The nearest owner that takes keys for the game: the editor.
        for (auto* c = safe->getParentComponent(); c != nullptr; c = c->getParentComponent())
        {
            // The first ancestor that wants keys settles it. If that ancestor is not showing, no
            // focus is taken and no further ancestor is tried.
            if (c->getWantsKeyboardFocus())
            {
                if (c->isShowing())
                    c->grabKeyboardFocus();
                return;
            }
        }
    });
}

void Game::setPageButtonText (PageChangeButton& button, const juce::String& text)
{
    // Both the button's own text field and JUCE's button text are set.
    button.text = text;
    button.setButtonText (text);
    button.repaint();
}

//==============================================================================
void Game::showTour()
{
    auto& tour = overlays.push<TutorialFlow> (&settings);
    tour.nextButton.setTooltip (KeyboardControl::tooltip ("NEXT", "ENTER"));
    tour.onFinished = [this] (bool skipNextTime) { session.tourFinished (skipNextTime); };
}

void Game::openJourney()
{
    // The session is held before the page opens; BACK resumes it through returnToFreePlay.
    session.holdForPage();

    auto& page = overlays.push<JourneyPage>();
    KeyboardControl::keepFocusOff (page);
    page.backButton.setTooltip (KeyboardControl::tooltip ("BACK", "ESC"));
    page.onLevelChosen = [this] (LevelAttributes level) { levelChosen (level); };
    page.onBack = [this] { session.returnToFreePlay (GameSession::FreePlayReturn::fromJourney); };
}

void Game::levelChosen (const LevelAttributes& level)
{
    profileButton.setVisible (false);
    setPageButtonText (journeyButton, "BACK");
    // The level is chosen here, but it starts only when the intro's START button runs startLevel.
    session.chooseLevel (level);

    auto& intro = overlays.push<PreLevelTutorial>();
    intro.startButton.setTooltip (KeyboardControl::tooltip ("START LEVEL", "ENTER"));
    KeyboardControl::keepFocusOff (intro);
    intro.configureForLevel (level);
    intro.onStart = [this, &intro] { intro.close(); session.startLevel(); };
}

void Game::openProfile()
{
    auto& log = LogManager::getInstance();
    log.log ("onStatsButtonClick");
    session.holdForPage();

    auto& page = overlays.push<StatsPage>();
    KeyboardControl::keepFocusOff (page);
    page.backButton.setTooltip (KeyboardControl::tooltip ("BACK", "ESC"));
    page.onBack = [this] { session.returnToFreePlay (GameSession::FreePlayReturn::fromProfile); };
    log.log ("onStatsButtonClick - End");
}

//==============================================================================
bool Game::keyPressed (const juce::KeyPress& key)
{
    // A page or popup over the game takes the keys; the controls behind it take none.
    if (auto* top = overlays.top())
        return performOverlayKey (*top, key);
    return performGameKey (key);
}

bool Game::pressIfShown (juce::Button* button)
{
    // Returning false for a hidden button or one without onClick lets keyPressed report the key as
    // unused.
    if (button == nullptr || ! button->isVisible() || button->onClick == nullptr)
        return false;
    button->onClick();
    return true;
}

bool Game::performOverlayKey (Overlay& top, const juce::KeyPress& key)
{
    using KeyboardControl::Command;
    // Only submit, back and the two scroll commands act on an overlay. Every other command returns
    // false, so the controls behind the overlay never see it.
    switch (KeyboardControl::pageCommandFor (key))
    {
        case Command::submit: return pressIfShown (top.buttonForEnter());
        case Command::back: return pressIfShown (top.buttonForEscape());
        case Command::scrollLeft: return top.scrollSideways (-1);
        case Command::scrollRight: return top.scrollSideways (1);
        case Command::none:
        case Command::bypass:
        case Command::question:
        case Command::response:
        case Command::frequencyDown:
        case Command::frequencyUp:
        case Command::gainUp:
        case Command::gainDown:
        case Command::pause:
        case Command::levelMatch:
        case Command::smartPractice:
            break;
    }
    return false;
}

bool Game::performGameKey (const juce::KeyPress& key)
{
    using KeyboardControl::Command;
    const auto command = KeyboardControl::gameCommandFor (key, isStandaloneApp);
    switch (command)
    {
        // Calling buttonClicked runs the same path as a mouse click on the button.
        case Command::bypass:   playbackControl.buttonClicked (&playbackControl.bypassButton); return true;
        case Command::question: playbackControl.buttonClicked (&playbackControl.questionButton); return true;
        case Command::response: playbackControl.buttonClicked (&playbackControl.responseButton); return true;
        case Command::pause:
            if (! playbackControl.pauseButton.isVisible())
                return false;
            playbackControl.buttonClicked (&playbackControl.pauseButton);
            return true;
        case Command::submit:
            // A hidden or disabled submit button leaves the key unused instead of submitting twice
            // or too early.
            if (! userInputView.submitButton.isVisible() || ! userInputView.submitButton.isEnabled())
                return false;
            userInputView.buttonClicked (&userInputView.submitButton);
            return true;
        case Command::frequencyDown: stepSlider (userInputView.frequencySlider, -1); return true;
        case Command::frequencyUp:   stepSlider (userInputView.frequencySlider, 1); return true;
        case Command::gainUp:
        case Command::gainDown:
            // The gain keys act only while the gain slider is shown.
            if (! userInputView.gainSliderShown)
                return false;
            stepSlider (userInputView.gainSlider, command == Command::gainUp ? 1 : -1);
            return true;
        case Command::levelMatch:
            // Synchronous notification runs the toggle's onClick, which is levelMatchToggled, so
            // the key also saves the preference.
            levelMatchToggle.setToggleState (! levelMatchToggle.getToggleState(), juce::sendNotificationSync);
            return true;
        case Command::smartPractice:
        {
            auto& toggle = gameSettingsView.smartToggle;
            if (! toggle.isVisible())
                return false;
            // The state is flipped silently and onClick is then run once by hand. onClick is
            // called without a check, so it must be set whenever the toggle is visible.
            toggle.setToggleState (! toggle.getToggleState(), juce::dontSendNotification);
            toggle.onClick();
            return true;
        }
        case Command::back:
        case Command::scrollLeft:
        case Command::scrollRight:
        case Command::none:
            break;
    }
    return false;
}

void Game::stepSlider (juce::Slider& slider, int steps)
{
    // Through the slider's own notification, exactly as a drag by one position.
    const auto interval = slider.getInterval() > 0.0 ? slider.getInterval() : 1.0;
    slider.setValue (juce::jlimit (slider.getMinimum(), slider.getMaximum(), slider.getValue() + steps * interval),
                     juce::sendNotificationSync);
}

void Game::setKeyTooltips()
{
    using KeyboardControl::tooltip;
    playbackControl.bypassButton.setTooltip (tooltip ("BYPASS", "B or 1"));
    playbackControl.questionButton.setTooltip (tooltip ("QUESTION", "Q or 2"));
    playbackControl.responseButton.setTooltip (tooltip ("RESPONSE", "R or 3"));
    playbackControl.pauseButton.setTooltip (tooltip ("PAUSE / PLAY", "P"));
    // SPACE is offered only in the standalone app, as gameCommandFor maps it.
    userInputView.submitButton.setTooltip (tooltip ("SUBMIT / NEXT QUESTION", isStandaloneApp ? "ENTER or SPACE" : "ENTER"));
    userInputView.frequencySlider.setTooltip (tooltip ("FREQUENCY", "LEFT / RIGHT"));
    userInputView.gainSlider.setTooltip (tooltip ("GAIN", "UP / DOWN"));
    levelMatchToggle.setTooltip (tooltip ("LEVEL MATCH: QUESTION AND RESPONSE AS LOUD AS BYPASS", "L"));
    gameSettingsView.smartToggle.setTooltip (tooltip ("SMART: MORE QUESTIONS WHERE YOU MISS, QUIETER AS YOU HEAR THEM", "S"));
}

void Game::addAudioFileOpener()
{
    // The level is passed by reference, so the opener sees each later change of
    // settings.journeyLevel.
    audioFileOpener = std::make_unique<AudioFileOpener> (processor, XmlPersistenceInterface::getInstance().properties.getUserSettings(), settings.journeyLevel);
    addAndMakeVisible (*audioFileOpener);
    // These lambdas use the opener without a check; it is created here and is not reset in the
    // shown code.
    gameSettingsView.onOpenAudioFile = [this] { audioFileOpener->chooseFile(); };
    gameSettingsView.onRecentFileChosen = [this] (const juce::File& file) { audioFileOpener->open (file); };
    audioFileOpener->onRecentFilesChanged = [this] { gameSettingsView.setRecentFiles (audioFileOpener->recentFiles()); };
    // A status change runs showSound again, so the input-muted note steps aside while the line
    // shows.
    audioFileOpener->onStatusChanged = [this] { showSound(); };
    gameSettingsView.setRecentFiles (audioFileOpener->recentFiles());
}

void Game::openAudioFile (const juce::File& file)
{
    // Files opened from outside the menus take the same path, so the rule against opening files
    // during a level still applies.
    audioFileOpener->open (file);
}
