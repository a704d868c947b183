#include "game/Game.h"

#include "BinaryData.h"
#include "game/QuestionGenerator.h"
#include "game/ResponseJudge.h"
#include "game/SessionRules.h"
#include "plugin/LogManager.h"
#include "plugin/PluginProcessor.h"
#include "stats/StatsPage.h"
#include "store/XmlPersistenceInterface.h"
#include "ui/FontManager.h"

Game::Game (BandwrightAudioProcessor& p)
    : processor (p),
      settings (&p.gameSettings),
      playbackControl (settings),
      gameSettingsView (settings),
      userInputView (settings),
      meter ([&proc = p] { return proc.getOutputLevelDb(); })
{
    auto& log = LogManager::getInstance();
    log.log (versionText);
    log.log ("Game Constructor");

    persistence = &XmlPersistenceInterface::getInstance();
    persistence->initProperties();
    persistence->createOriginalXMLLevelsFile();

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

    sessionTimer.startTimer (SessionRules::countdownIntervalMs);

    zeroBoard();
    applyNewRandomQuestionFrequency();

    versionLabel.setText (juce::String ("V ") + versionText, juce::dontSendNotification);
    versionLabel.setFont (Gui::pixelFont (16.0f));
    versionLabel.setColour (juce::Label::textColourId, juce::Colour (versionColour));
    versionLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (versionLabel);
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
}

//==============================================================================
void Game::timerCallback()
{
    const auto tick = SessionRules::advanceGameTimer (elapsedSessionSeconds, settings->idleTicks, sessionLengthSeconds);

    if (tick.addPracticeTime)
        persistence->addToTotalTime (SessionRules::secondsPerGameTick);

    if (tick.sessionLengthReached && SessionRules::gameTimerRecordsSession (settings->journeyLevel))
        onTimerFinished();
}

void Game::onTimerFinished()
{
    Utils::SessionData session;
    session.journeyLevel = settings->journeyLevel;
    session.datePlayed = Utils::getMyFormatCurrentDate();
    session.timePlayedSeconds = sessionLengthSeconds;
    persistence->appendSession (session);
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
    QuestionGenerator::drawQuestion (*settings, &Game::getRandomInt);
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
        judgeResponse();
    else
        nextQuestion();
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

    persistence->appendQuestion (ResponseJudge::questionRecord (*settings));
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

    if (settings->soundSource != PassThrough)
    {
        settings->soundSource = PassThrough;
        processor.loadSoundSource();
    }

    zeroBoard();
    for (auto* menu : gameSettingsView.menus())
        menu->setSelectedId (-1, juce::dontSendNotification);
    showPauseButtonForSource();
}

//==============================================================================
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
    log.log ("onStatsButtonClick - End");
}

void Game::releaseClosedProfile()
{
    if (statsPage != nullptr && statsPage->getParentComponent() == nullptr)
        statsPage.reset();
}
