#include "game/Game.h"

#include "BinaryData.h"
#include "game/KeyboardControl.h"
#include "session/QuestionGenerator.h"
#include "session/ResponseJudge.h"
#include "session/SessionRules.h"
#include "session/SmartPracticeFeed.h"
#include "session/LevelEndRule.h"
#include "core/LogManager.h"
#include "audio/PluginProcessor.h"
#include "stats/QuestionsReader.h"
#include "stats/StatsPage.h"
#include "store/XmlPersistenceInterface.h"
#include "ui/FontManager.h"

#include <limits>

Game::Game (BandwrightAudioProcessor& p)
    : processor (p),
      settings (&p.gameSettings),
      playbackControl (settings),
      gameSettingsView (settings),
      userInputView (settings),
      meter ([&proc = p] { return proc.getOutputLevelDb(); })
{
    isStandaloneApp = processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;

    auto& log = LogManager::getInstance();
    log.log (versionText);
    log.log ("Game Constructor");

    persistence = &XmlPersistenceInterface::getInstance();
    persistence->initProperties();
    persistence->createOriginalXMLLevelsFile();

    // The first game screen over this record applies the stored choice; a reopened editor,
    // or a plug-in state restored before, keeps what the record holds.
    if (! settings->preferencesApplied)
    {
        settings->preferencesApplied = true;
        if (auto* preferences = persistence->properties.getUserSettings())
            settings->smartPractice = preferences->getBoolValue ("smartpractice", false);
    }

    background.setImage (juce::ImageCache::getFromMemory (BinaryData::main_background_png, BinaryData::main_background_pngSize));
    background.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (background);
    addAndMakeVisible (sessionTimer);
    sessionTimer.onFinished = [this] { onTimerFinished(); };
    sessionTimer.setRemainingSeconds (sessionLengthSeconds);
    startTimer (SessionRules::gameTimerIntervalMs);

    addAndMakeVisible (playbackControl);
    playbackControl.onPlaybackStateChanged = [this] (playbackState s) { playbackStateChanged (s); };
    playbackControl.onPauseToggled = [this] (bool paused) { pauseToggled (paused); };

    addAndMakeVisible (gameSettingsView);
    gameSettingsView.onSettingsChanged = [this] { restartFreePlay(); };
    gameSettingsView.onSoundSourceChanged = [this] (SoundSource s) { soundSourceChanged (s); };
    gameSettingsView.onSmartPracticeChanged = [this] (bool on) { smartPracticeToggled (on); };
    gameSettingsView.smartToggle.setToggleState (settings->smartPractice, juce::dontSendNotification);

    addAndMakeVisible (userInputView);
    userInputView.onSubmit = [this] (bool isSubmit) { submitPressed (isSubmit); };
    userInputView.onResponseChanged = [this] { responseChanged(); };

    scoreLabel.setFont (Gui::pixelFont (18.0f));
    scoreLabel.setColour (juce::Label::textColourId, juce::Colour (scoreColour));
    // The label shares the timer dial with the time field: its text sits under the field.
    scoreLabel.setJustificationType (juce::Justification::centredBottom);
    scoreLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (scoreLabel);

    addAndMakeVisible (profileButton);
    profileButton.onClick = [this] { openProfile(); };
    addAndMakeVisible (journeyButton);

    addAndMakeVisible (meter);

    startCountdownOrTour();

    zeroBoard();
    applyNewRandomQuestionFrequency();

    addInactivityPopup();
    buildJourney();
    addUpdateNotice();

    versionLabel.setText (juce::String ("V ") + versionText, juce::dontSendNotification);
    versionLabel.setFont (Gui::pixelFont (16.0f));
    versionLabel.setColour (juce::Label::textColourId, juce::Colour (versionColour));
    versionLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (versionLabel);

    // Keys reach the editor, never a focused child button that would take Enter for itself.
    KeyboardControl::keepFocusOff (*this);
    setKeyTooltips();
}

Game::~Game()
{
    stopTimer();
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
    playbackControl.setBounds (220, 160, 320, 240);
    meter.setBounds (555, 200, 22, 175);
    gameSettingsView.setBounds (10, 90, 610, 70);
    userInputView.setBounds (200, h - 290, 630, 190);
    sessionTimer.setBounds (w - 395, 200, 180, 180);
    scoreLabel.setBounds (w - 365, 225, 150, 100);
    journeyButton.setBounds (w - 390, 100, 170, 40);
    profileButton.setBounds (w - 190, 100, 170, 40);
    versionLabel.setBounds (w - 180, h - 40, 180, 30);
    tutorial.setBounds (0, 0, w, h);
    afkPopup.setBounds (0, 0, w, h);
    updateManager.setBounds (w - 675, h - 40, 330, 30);

    for (auto* overlay : std::initializer_list<juce::Component*> { &postLevelReport, &preLevelTutorial, journeyPage.get() })
        if (overlay != nullptr)
            overlay->setBounds (0, 0, w, h);
}

//==============================================================================
void Game::timerCallback()
{
    const auto tick = SessionRules::advanceGameTimer (elapsedSessionSeconds, settings->idleTicks, sessionLengthSeconds);

    if (tick.addPracticeTime)
        persistence->addToTotalTime (SessionRules::secondsPerGameTick);

    if (tick.sessionLengthReached && SessionRules::gameTimerRecordsSession (settings->journeyLevel))
        onTimerFinished();

    if (settings->idleTicks >= AFKPopup::idleTicksBeforeShowing && ! isGameCovered())
        showInactivityPopup();
}

void Game::onTimerFinished()
{
    Utils::SessionData session;
    session.journeyLevel = settings->journeyLevel;
    session.datePlayed = Utils::getMyFormatCurrentDate();
    session.timePlayedSeconds = sessionLengthSeconds;
    if (! persistence->appendSession (session))
        LogManager::getInstance().log ("Could not record the session in Sessions.xml");
}

//==============================================================================
int Game::getRandomInt (int n)
{
    return QuestionGenerator::getRandomInt (n);
}

void Game::zeroBoard()
{
    playbackControl.selectBypassButton();
    settings->responseGain = QuestionGenerator::startingResponseGain (settings->gainSetting);
    userInputView.zeroComponent();

    const auto level = juce::jlimit (0, static_cast<int> (settings->frequencyLists.size()) - 1, settings->frequencyLevel);
    settings->responseFrequency = settings->frequencyLists[static_cast<size_t> (level)].front();

    settings->currentPlaybackState = bypass;
    processor.rampToFlat();
}

void Game::applyNewRandomQuestionFrequency()
{
    if (settings->smartPractice && settings->journeyLevel < 0)
        smartPracticeFeed().practiceFor (*persistence).drawQuestion (*settings, randomIntSource);
    else
        QuestionGenerator::drawQuestion (*settings, randomIntSource);
}

SmartPracticeFeed& Game::smartPracticeFeed()
{
    // The quick reader: a long history is read once, on the first SMART draw.
    static SmartPracticeFeed feed ([] (XmlPersistenceInterface& store) { return QuestionsReader::readAll (store); });
    return feed;
}

void Game::smartPracticeToggled (bool on)
{
    if (auto* preferences = persistence->properties.getUserSettings())
    {
        preferences->setValue ("smartpractice", juce::String (on ? "1" : "0"));
        preferences->saveIfNeeded();
    }
    restartFreePlay();
}

void Game::setSessionCorrectLabel (int correctCount, int questionCount)
{
    scoreLabel.setText (ResponseJudge::scoreText (correctCount, questionCount), juce::dontSendNotification);
}

//==============================================================================
void Game::playbackStateChanged (playbackState state)
{
    settings->currentPlaybackState = state;
    switch (state)
    {
        case bypass:   processor.rampToFlat(); break;
        case question: processor.rampTo (settings->questionGain, static_cast<float> (settings->questionFrequency)); break;
        case response: processor.rampTo (settings->responseGain, static_cast<float> (settings->responseFrequency)); break;
    }
}

void Game::responseChanged()
{
    if (settings->currentPlaybackState == response)
        processor.retargetRamp (settings->responseGain, static_cast<float> (settings->responseFrequency));
}

void Game::pauseToggled (bool paused)
{
    settings->isPaused = paused;

    // White noise reads isPaused on the audio thread; recordings play through the transport.
    if (settings->soundSource == WhiteNoise)
        return;

    if (paused && processor.transportSource.isPlaying())
        processor.transportSource.stop();
    else if (! paused && ! processor.transportSource.isPlaying())
        processor.transportSource.start();
}

void Game::soundSourceChanged (SoundSource source)
{
    settings->isPaused = false;
    playbackControl.showPauseText();

    if (source != settings->soundSource)
    {
        settings->soundSource = source;
        processor.loadSoundSource();
    }
}

void Game::submitPressed (bool isSubmit)
{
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

void Game::judgeResponse()
{
    settings->idleTicks = 0;

    const auto verdict = ResponseJudge::judge (*settings);
    ++settings->questionCount;
    if (verdict.correct)
        ++settings->correctCount;
    userInputView.submitButton.showVerdict (verdict.correct);

    userInputView.markCorrectAnswer (settings->questionFrequency, settings->questionGain);
    setSessionCorrectLabel (settings->correctCount, settings->questionCount);

    const auto record = ResponseJudge::questionRecord (*settings);
    const auto written = persistence->appendQuestion (record);
    if (! written)
        LogManager::getInstance().log ("Could not record the answer in Questions.xml");
    smartPracticeFeed().answerRecorded (*persistence, record, written);
}

void Game::nextQuestion()
{
    settings->idleTicks = 0;
    zeroBoard();
    applyNewRandomQuestionFrequency();
    settings->currentPlaybackState = bypass;
    processor.rampToFlat();
}

//==============================================================================
void Game::showPauseButtonForSource()
{
    playbackControl.pauseButton.setVisible (settings->soundSource != PassThrough);
}

void Game::restartFreePlay()
{
    userInputView.configureBasedOnCurrentSettings();
    gameSettingsView.configureBasedOnCurrentSettings();
    showPauseButtonForSource();

    zeroBoard();
    applyNewRandomQuestionFrequency();

    settings->correctCount = 0;
    settings->questionCount = 0;
    setSessionCorrectLabel (0, 0);
}

void Game::setPageButtonText (PageChangeButton& button, const juce::String& text)
{
    button.text = text;
    button.setButtonText (text);
    button.repaint();
}

void Game::returnToFreePlay (FreePlayReturn from)
{
    const bool leavesJourney = from != FreePlayReturn::fromProfile;

    if (leavesJourney)
    {
        setPageButtonText (journeyButton, "JOURNEY");
        profileButton.setVisible (true);
    }

    // After a level's report the countdown ends at once, recording the free-play session.
    if (from == FreePlayReturn::afterLevel)
        sessionTimer.setRemainingSeconds (0);
    sessionTimer.startTimer (SessionRules::countdownIntervalMs);
    startTimer (SessionRules::gameTimerIntervalMs);

    settings->idleTicks = 0;
    if (leavesJourney)
        settings->journeyLevel = -1;

    restartFreePlay();

    settings->isPaused = false;
    playbackControl.showPauseText();

    if (const auto freePlaySource = processor.freePlaySoundSource(); settings->soundSource != freePlaySource)
    {
        settings->soundSource = freePlaySource;
        processor.loadSoundSource();
    }

    zeroBoard();
    for (auto* menu : gameSettingsView.menus())
        menu->setSelectedId (-1, juce::dontSendNotification);
    showPauseButtonForSource();
}

//==============================================================================
bool Game::keyPressed (const juce::KeyPress& key)
{
    // A page or popup over the game takes the keys; the controls behind it take none.
    return isGameCovered() ? performCoverKey (key) : performGameKey (key);
}

bool Game::pressIfShown (juce::Button& button)
{
    if (! button.isVisible() || button.onClick == nullptr)
        return false;
    button.onClick();
    return true;
}

bool Game::performCoverKey (const juce::KeyPress& key)
{
    using KeyboardControl::Command;
    const auto command = KeyboardControl::pageCommandFor (key);

    // The topmost cover first: the inactivity popup can rise over a page.
    if (afkPopup.isVisible())
        return command == Command::submit && pressIfShown (afkPopup.resumeButton);
    if (tutorial.isVisible())
        return command == Command::submit && pressIfShown (tutorial.nextButton);
    if (preLevelTutorial.isVisible())
        return command == Command::submit && pressIfShown (preLevelTutorial.startButton);
    if (postLevelReport.isVisible())
        return command == Command::submit && pressIfShown (postLevelReport.okButton);

    if (statsPage != nullptr && statsPage->isVisible() && statsPage->getParentComponent() == this)
        return command == Command::back && pressIfShown (statsPage->backButton);

    if (journeyPage != nullptr && journeyPage->isVisible())
    {
        if (command == Command::back)
            return pressIfShown (journeyPage->backButton);
        if (command == Command::scrollLeft || command == Command::scrollRight)
        {
            auto& view = journeyPage->viewport;
            const auto step = command == Command::scrollLeft ? -journeyScrollStep : journeyScrollStep;
            view.setViewPosition (view.getViewPositionX() + step, view.getViewPositionY());
            return true;
        }
    }
    return false;
}

bool Game::performGameKey (const juce::KeyPress& key)
{
    using KeyboardControl::Command;
    const auto command = KeyboardControl::gameCommandFor (key, isStandaloneApp);
    switch (command)
    {
        case Command::bypass:   playbackControl.buttonClicked (&playbackControl.bypassButton); return true;
        case Command::question: playbackControl.buttonClicked (&playbackControl.questionButton); return true;
        case Command::response: playbackControl.buttonClicked (&playbackControl.responseButton); return true;
        case Command::pause:
            if (! playbackControl.pauseButton.isVisible())
                return false;
            playbackControl.buttonClicked (&playbackControl.pauseButton);
            return true;
        case Command::submit:
            if (! userInputView.submitButton.isVisible() || ! userInputView.submitButton.isEnabled())
                return false;
            userInputView.buttonClicked (&userInputView.submitButton);
            return true;
        case Command::frequencyDown: stepSlider (userInputView.frequencySlider, -1); return true;
        case Command::frequencyUp:   stepSlider (userInputView.frequencySlider, 1); return true;
        case Command::gainUp:
        case Command::gainDown:
            if (! userInputView.gainSliderShown)
                return false;
            stepSlider (userInputView.gainSlider, command == Command::gainUp ? 1 : -1);
            return true;
        case Command::smartPractice:
        {
            auto& toggle = gameSettingsView.smartToggle;
            if (! toggle.isVisible())
                return false;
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
    userInputView.submitButton.setTooltip (tooltip ("SUBMIT / NEXT QUESTION", isStandaloneApp ? "ENTER or SPACE" : "ENTER"));
    userInputView.frequencySlider.setTooltip (tooltip ("FREQUENCY", "LEFT / RIGHT"));
    userInputView.gainSlider.setTooltip (tooltip ("GAIN", "UP / DOWN"));
    tutorial.nextButton.setTooltip (tooltip ("NEXT", "ENTER"));
    preLevelTutorial.startButton.setTooltip (tooltip ("START LEVEL", "ENTER"));
    postLevelReport.okButton.setTooltip (tooltip ("OK", "ENTER"));
    afkPopup.resumeButton.setTooltip (tooltip ("I'M HERE", "ENTER"));
    gameSettingsView.smartToggle.setTooltip (tooltip ("SMART: MORE QUESTIONS WHERE YOU MISS, QUIETER AS YOU HEAR THEM", "S"));
}

void Game::startCountdownOrTour()
{
    auto* preferences = persistence->properties.getUserSettings();
    if (preferences != nullptr && preferences->getBoolValue ("tutorialskip", false))
    {
        sessionTimer.startTimer (SessionRules::countdownIntervalMs);
        return;
    }

    // The countdown stands still until the tour ends.
    addAndMakeVisible (tutorial);
    tutorial.onFinished = [this] (bool skipNextTime) { tutorialFinished (skipNextTime); };
}

void Game::tutorialFinished (bool skipNextTime)
{
    settings->idleTicks = 0;
    sessionTimer.startTimer (SessionRules::countdownIntervalMs);

    if (auto* preferences = persistence->properties.getUserSettings())
    {
        preferences->setValue ("tutorialskip", skipNextTime);
        preferences->save();
    }
}

void Game::addInactivityPopup()
{
    afkPopup.onResume = [this] { resumeFromInactivity(); };
    addChildComponent (afkPopup);
}

void Game::addUpdateNotice()
{
    addAndMakeVisible (updateManager);
    updateManager.checkForUpdate (CheckForUpdateManager::serviceAddress (persistence->properties.getUserSettings()));
}

bool Game::isGameCovered() const
{
    const auto whole = getLocalBounds();
    for (auto* child : getChildren())
        if (child != &background && child->isVisible() && ! whole.isEmpty() && child->getBounds().contains (whole))
            return true;
    return false;
}

void Game::showInactivityPopup()
{
    countdownRanBeforePause = sessionTimer.isTimerRunning();
    stopTimer();
    sessionTimer.stopTimer();
    afkPopup.setVisible (true);
}

void Game::resumeFromInactivity()
{
    settings->idleTicks = 0;
    afkPopup.setVisible (false);
    if (countdownRanBeforePause)
        sessionTimer.startTimer (SessionRules::countdownIntervalMs);
    startTimer (SessionRules::gameTimerIntervalMs);
    countdownRanBeforePause = true;
}

void Game::buildJourney()
{
    // Added hidden below the version label: the report first, the introduction over it.
    addChildComponent (postLevelReport);
    addChildComponent (preLevelTutorial);
    postLevelReport.onContinue = [this] { returnToFreePlay (FreePlayReturn::afterLevel); };
    preLevelTutorial.onStart = [this] { startLevelPlay(); };

    journeyButton.onClick = [this] { openJourney(); };

    // A level still set here was running when the previous editor closed: it ends abandoned,
    // as BACK would end it, instead of running on unseen behind free play.
    if (settings->journeyLevel != -1)
        returnToFreePlay (FreePlayReturn::fromJourney);
}

void Game::openJourney()
{
    settings->isPaused = true;
    if (processor.transportSource.isPlaying())
        processor.transportSource.stop();
    settings->idleTicks = 0;

    sessionTimer.stopTimer();
    stopTimer();

    // Normally none is open here (the page covers this button); a page still attached goes now.
    journeyPage = std::make_unique<JourneyPage>();
    journeyPage->setBounds (getLocalBounds());
    addAndMakeVisible (*journeyPage);
    KeyboardControl::keepFocusOff (*journeyPage);
    journeyPage->backButton.setTooltip (KeyboardControl::tooltip ("BACK", "ESC"));

    journeyPage->onLevelChosen = [this] (LevelAttributes level)
    {
        startLevel (level);
        releaseJourneyPage();
    };
    journeyPage->onBack = [this]
    {
        returnToFreePlay (FreePlayReturn::fromJourney);
        releaseJourneyPage();
    };
}

void Game::releaseJourneyPage()
{
    // Called from inside the page's own click handler: the page must outlive that call, so it
    // is only released once the message loop comes back here.
    closedJourneyPage = std::move (journeyPage);
    juce::MessageManager::callAsync ([game = juce::Component::SafePointer<Game> (this)]
    {
        if (game != nullptr)
            game->closedJourneyPage.reset();
    });
}

void Game::startLevel (const LevelAttributes& level)
{
    profileButton.setVisible (false);
    setPageButtonText (journeyButton, "BACK");

    settings->idleTicks = 0;
    elapsedSessionSeconds = 0;

    preLevelTutorial.configureForLevel (level);
    preLevelTutorial.setVisible (true);

    settings->correctCount = 0;
    settings->questionCount = 0;
    playbackControl.showPauseText();

    if (level.soundSource != settings->soundSource)
    {
        settings->soundSource = level.soundSource;
        processor.loadSoundSource();
    }

    if (processor.transportSource.isPlaying())
        processor.transportSource.stop();

    settings->isPaused = true;
    settings->frequencyLevel = level.freqLevel;
    settings->gainSetting = level.gainSetting;
    settings->qSetting = level.qSetting;
    settings->journeyLevel = level.levelNumber;
}

void Game::startLevelPlay()
{
    settings->idleTicks = 0;
    preLevelTutorial.setVisible (false);

    if (! processor.transportSource.isPlaying())
        processor.transportSource.start();
    settings->isPaused = false;

    // The countdown stays stopped: during a level the game timer's count closes the session.
    startTimer (SessionRules::gameTimerIntervalMs);

    restartFreePlay();
    zeroBoard();
    applyNewRandomQuestionFrequency();
}

void Game::checkLevelEnd()
{
    if (settings->journeyLevel == -1 || settings->questionCount == 0)
        return;

    const auto outcome = LevelEndRule::check (settings->correctCount, settings->questionCount);
    if (outcome == LevelEndRule::Outcome::goesOn)
        return;

    const bool passed = outcome == LevelEndRule::Outcome::passed;
    const auto level = settings->journeyLevel;
    const auto score = LevelEndRule::levelScore (settings->correctCount, settings->questionCount);

    stopTimer();
    postLevelReport.setVisible (true);
    if (processor.transportSource.isPlaying())
        processor.transportSource.stop();
    settings->isPaused = true;
    postLevelReport.configurePostLevelReport (level, passed, settings->questionCount, settings->correctCount);

    if (passed)
    {
        persistence->updateLevelAsWon (level);
        if (level < std::numeric_limits<int>::max()) // a hand-edited number at the limit has no next level
            persistence->unlockLevel (level + 1);
    }
    persistence->updateBestScoreIfNeeded (level, score);
}

void Game::openProfile()
{
    if (processor.transportSource.isPlaying())
        processor.transportSource.stop();
    settings->isPaused = true;

    auto& log = LogManager::getInstance();
    log.log ("onStatsButtonClick");

    settings->idleTicks = 0;
    sessionTimer.stopTimer();
    stopTimer();

    // A page closed earlier and not yet released goes now: this is not its click.
    statsPage = std::make_unique<StatsPage>();
    statsPage->setVisible (true);
    addAndMakeVisible (*statsPage); // on top of everything, the version label too

    statsPage->onBack = [this]
    {
        returnToFreePlay (FreePlayReturn::fromProfile);
        // The page is still inside its click handler and detaches itself after this returns.
        juce::MessageManager::callAsync ([game = juce::Component::SafePointer<Game> (this)]
        {
            if (game != nullptr)
                game->releaseClosedProfile();
        });
    };

    statsPage->setBounds (0, 0, getWidth(), getHeight());
    KeyboardControl::keepFocusOff (*statsPage);
    statsPage->backButton.setTooltip (KeyboardControl::tooltip ("BACK", "ESC"));
    log.log ("onStatsButtonClick - End");
}

void Game::releaseClosedProfile()
{
    if (statsPage != nullptr && statsPage->getParentComponent() == nullptr)
        statsPage.reset();
}
