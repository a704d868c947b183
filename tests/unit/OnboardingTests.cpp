#include "ComponentTestHelpers.h"

#include "game/Game.h"
#include "onboarding/AFKPopup.h"
#include "onboarding/TutorialFlow.h"
#include "plugin/PluginEditor.h"
#include "audio/PluginProcessor.h"
#include "store/XmlPersistenceInterface.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using ComponentTest::pumpMessages;
constexpr int W = BandwrightAudioProcessorEditor::editorWidth;
constexpr int H = BandwrightAudioProcessorEditor::editorHeight;

/** A processor and the game screen, built for a first-time or a returning user. */
struct OnboardingTest : public ::testing::Test
{
    void SetUp() override { processor.prepareToPlay (48000.0, 512); }
    void TearDown() override { game.reset(); }

    Game& buildGame (bool firstUse)
    {
        game.reset();
        if (firstUse)
            ComponentTest::preferences().removeValue ("tutorialskip");
        else
            ComponentTest::preferences().setValue ("tutorialskip", true);

        game = std::make_unique<Game> (processor);
        game->setBounds (0, 0, W, H);
        game->setVisible (true); // as the editor shows it
        pumpMessages (60);
        return *game;
    }

    GameSettings& settings() { return processor.gameSettings; }
    GameSession& session() { return game->getSession(); }
    TutorialFlow* tourShown() { return game->overlays.find<TutorialFlow>(); }
    AFKPopup* popupShown() { return game->overlays.find<AFKPopup>(); }
    /** Only while shown (checked first). */
    TutorialFlow& tour() { return *tourShown(); }
    AFKPopup& popup() { return *popupShown(); }

    /** Game-timer ticks without an interaction, up to the one that raises the popup. */
    void stayIdleUntilThePopup()
    {
        session().noteInteraction();
        for (int i = 0; i < AFKPopup::idleTicksBeforeShowing; ++i)
            session().gameTick();
    }

    static bool onScreen (const juce::Component& c) { return c.isVisible() && ! c.getBounds().isEmpty(); }

    /** A click at a point of the game: JUCE hands it to the component its hit test finds there,
        and a button found there is clicked. Returns that component. (A test program cannot open
        a window of its own under Xvfb without a window manager, so the click is not sent
        through a window.) */
    juce::Component* clickAt (juce::Point<int> p)
    {
        auto* target = game->getComponentAt (p);
        if (auto* button = dynamic_cast<juce::Button*> (target))
            ComponentTest::click (*button);
        return target;
    }

    /** The tour choice as written in the preferences file on disk. */
    static juce::String storedTourChoice()
    {
        const auto file = ComponentTest::preferences().getFile();
        const auto xml = juce::XmlDocument::parse (file);
        if (xml == nullptr)
            return "no file";
        for (auto* value : xml->getChildIterator())
            if (value->getStringAttribute ("name") == "tutorialskip")
                return value->getStringAttribute ("val");
        return "no value";
    }

    BandwrightAudioProcessor processor;
    std::unique_ptr<Game> game;
};

struct StepLayout
{
    juce::Rectangle<int> uncovered;
    juce::Rectangle<int> box;
    const char* title;
};

const juce::Rectangle<int> centreBox { 260, 180, 521, 361 };
const juce::Rectangle<int> rightBox { 600, 200, 400, 400 };

const StepLayout steps[] = {
    { {},                         centreBox,              "" },
    { { 220, 190, 250, 200 },     rightBox,               "PLAYBACK MODES " },
    { { 200, H - 290, 600, 190 }, { 200, 100, 400, 300 }, "YOUR RESPONSE" },
    { { W - 390, 100, 170, 40 },  centreBox,              "JOURNEY SCREEN " },
    { { 50, 90, 600, 70 },        centreBox,              "GAME SETTINGS" },
    { { 420, 190, 170, 200 },     rightBox,               "GAIN" },
    { { W - 190, 100, 170, 40 },  centreBox,              "MY PROFILE" },
    { { W - 400, 200, 180, 180 }, { 100, 200, 400, 400 }, "DAILY TRAINING" },
    { {},                         centreBox,              "HAVE FUN!" },
};
} // namespace

TEST_F (OnboardingTest, ALevelLeftRunningEndsUnderAStillTour)
{
    // The previous editor closed during a level; the reopened one ends it and shows the tour.
    settings().journeyLevel = 0;
    buildGame (true);
    EXPECT_EQ (settings().journeyLevel, -1);
    ASSERT_NE (tourShown(), nullptr);
    EXPECT_FALSE (session().isCountdownRunning());

    for (int step = 0; step < TutorialFlow::numSteps; ++step)
        ComponentTest::click (tour().nextButton);
    EXPECT_EQ (tourShown(), nullptr);
    EXPECT_TRUE (session().isCountdownRunning());
}

TEST_F (OnboardingTest, FirstUseShowsTheTourOverAStillCountdown)
{
    buildGame (true);

    // Over every child but the update notice and the version label, covering the whole game.
    ASSERT_NE (tourShown(), nullptr);
    EXPECT_EQ (game->overlays.top(), tourShown());
    ASSERT_EQ (tour().getParentComponent(), game.get());
    EXPECT_TRUE (tour().isVisible());
    EXPECT_EQ (tour().getBounds(), juce::Rectangle<int> (0, 0, W, H));
    EXPECT_GT (game->getIndexOfChildComponent (&tour()), game->getIndexOfChildComponent (&game->meter));
    EXPECT_EQ (game->getIndexOfChildComponent (&tour()), game->getIndexOfChildComponent (&game->updateManager) - 1);
    EXPECT_EQ (game->getChildComponent (game->getNumChildComponents() - 1), &game->versionLabel);

    // Step 0: the banner and the welcome text, nothing uncovered.
    EXPECT_EQ (tour().phase, 0);
    EXPECT_TRUE (tour().highlightArea.isEmpty());
    EXPECT_TRUE (onScreen (tour().logoImage));
    EXPECT_EQ (tour().logoImage.getBounds(), juce::Rectangle<int> (260, 190, 521, 90));
    EXPECT_TRUE (tour().logoImage.getImage().isValid());
    EXPECT_EQ (tour().titleLabel.getText(), "");
    EXPECT_TRUE (tour().bodyLabel.getText().startsWith ("THE GOAL OF THIS PLUGIN"));
    EXPECT_TRUE (tour().bodyLabel.getText().endsWith ("ITS YOUR JOB TO GUESS WHICH FREQUENCY WAS BOOSTED, AND BY HOW MUCH. "));

    // The countdown stands at its full time; the game timer already runs.
    EXPECT_FALSE (session().isCountdownRunning());
    EXPECT_TRUE (session().isGameTimerRunning());
    pumpMessages (1100);
    EXPECT_EQ (game->sessionTimer.timeLabel.getText(), "05:00");
}

TEST_F (OnboardingTest, NinePressesWalkTheStepsAndStoreTheChoice)
{
    for (const bool tick : { true, false })
    {
        SCOPED_TRACE (tick ? "ticked" : "unticked");
        buildGame (true);

        for (int step = 0; step < TutorialFlow::numSteps; ++step)
        {
            SCOPED_TRACE ("step " + juce::String (step));
            const auto& expected = steps[static_cast<size_t> (step)];
            EXPECT_EQ (tour().phase, step);
            EXPECT_EQ (tour().highlightArea, expected.uncovered);
            EXPECT_EQ (tour().textBox.getBounds(), expected.box);
            EXPECT_EQ (tour().titleLabel.getText(), expected.title);
            const auto box = expected.box;
            EXPECT_EQ (tour().nextButton.getBounds(), juce::Rectangle<int> (box.getRight() - 180, box.getBottom() - 70, 150, 50));
            EXPECT_EQ (tour().titleLabel.getBounds(), juce::Rectangle<int> (box.getX(), box.getY(), box.getWidth(), 60));
            EXPECT_EQ (tour().bodyLabel.getBounds(), juce::Rectangle<int> (box.getX() + 10, box.getY() + 70, box.getWidth() - 20, box.getHeight() - 130));
            EXPECT_EQ (onScreen (tour().logoImage), step == 0);
            EXPECT_EQ (onScreen (tour().skipToggle), step == 8);
            EXPECT_EQ (tour().stepCounter.getText(), juce::String (step + 1) + " / 9");
            EXPECT_EQ (onScreen (tour().endButton), step < 8);
            ASSERT_NE (tourShown(), nullptr);
            EXPECT_TRUE (tour().isVisible());
            EXPECT_FALSE (session().isCountdownRunning());

            if (step == 1)
            {
                EXPECT_EQ (tour().bodyLabel.getText(),
                           "HERE IS WHERE YOU CHANGE WHAT YOU ARE HEARING.\n"
                           " BYPASS MEANS THERE IS NO EQ BEING APPLIED TO THE SOUND SOURCE\n"
                           "QUESTION IS THE MYSTERY EQ BOOST THAT YOU ARE TRYING TO IDENTIFY\n"
                           " RESPONSE IS WHATEVER EQ YOU HAVE SPECIFIED IN THE RESPONSE SECTION");
            }
            if (step == 8)
            {
                juce::StringArray lines;
                lines.addTokens (tour().bodyLabel.getText(), "\n", "");
                ASSERT_EQ (lines.size(), 7);
                EXPECT_TRUE (lines[0].endsWith ("IN THE FOLLOWING WAYS "));
                EXPECT_EQ (lines[1], "");
                EXPECT_EQ (lines[2], "- ON THE MASTER BUS ");
                EXPECT_EQ (lines[4], "- ON A SINGLE INSTRUMENT NOT IN SOLO ");
                EXPECT_EQ (lines[5], "");
                EXPECT_TRUE (lines[6].endsWith ("PRODUCE YOUR MUSIC. "));
                EXPECT_EQ (tour().skipToggle.getBounds(), juce::Rectangle<int> (360, 461, 140, 40));
                EXPECT_EQ (tour().skipToggle.getButtonText(), "skip tutorial next time");
                EXPECT_FALSE (tour().skipToggle.getToggleState());
                tour().skipToggle.setToggleState (tick, juce::sendNotificationSync);
            }

            ComponentTest::click (tour().nextButton);
        }

        // The ninth press closes the tour, starts the countdown and saves the choice at once.
        EXPECT_EQ (tourShown(), nullptr);
        EXPECT_EQ (game->overlays.top(), nullptr);
        EXPECT_TRUE (session().isCountdownRunning());
        EXPECT_EQ (session().getCountdownInterval(), 1000);
        EXPECT_EQ (ComponentTest::preferences().getBoolValue ("tutorialskip", ! tick), tick);
        EXPECT_EQ (storedTourChoice(), tick ? "1" : "0");

        // The next screen: no tour after ticking, the tour again otherwise.
        game = std::make_unique<Game> (processor);
        game->setBounds (0, 0, W, H);
        EXPECT_EQ (tourShown() != nullptr, ! tick);
        EXPECT_EQ (session().isCountdownRunning(), tick);
    }
}

TEST_F (OnboardingTest, TheDarkLayerTakesEveryClickIncludingTheUncoveredWindow)
{
    buildGame (true);
    auto& playback = game->playbackControl;
    int journeyClicks = 0;
    game->journeyButton.onClick = [&journeyClicks] { ++journeyClicks; };

    const auto questionCentre = playback.questionButton.getBounds().getCentre() + playback.getPosition();
    const auto journeyCentre = game->journeyButton.getBounds().getCentre();

    ComponentTest::click (tour().nextButton); // step 1 uncovers the playback buttons
    ASSERT_TRUE (tour().highlightArea.contains (questionCentre));
    EXPECT_EQ (clickAt (questionCentre), &tour());
    EXPECT_EQ (settings().currentPlaybackState, bypass);
    EXPECT_FALSE (playback.questionButton.isSelected);
    EXPECT_EQ (tour().phase, 1);

    ComponentTest::click (tour().nextButton);
    ComponentTest::click (tour().nextButton); // step 3 uncovers the journey button
    ASSERT_TRUE (tour().highlightArea.contains (journeyCentre));
    EXPECT_EQ (clickAt (journeyCentre), &tour());
    EXPECT_EQ (journeyClicks, 0);
    EXPECT_EQ (tour().phase, 3);

    // The window is only visual: the control shows through, the rest is darkened.
    const auto withTour = game->createComponentSnapshot (game->getLocalBounds(), false, 1.0f);
    tour().setVisible (false);
    const auto without = game->createComponentSnapshot (game->getLocalBounds(), false, 1.0f);
    tour().setVisible (true);
    EXPECT_EQ (withTour.getPixelAt (journeyCentre.x, journeyCentre.y), without.getPixelAt (journeyCentre.x, journeyCentre.y));
    EXPECT_NE (withTour.getPixelAt (questionCentre.x, questionCentre.y), without.getPixelAt (questionCentre.x, questionCentre.y));
    EXPECT_LT (withTour.getPixelAt (questionCentre.x, questionCentre.y).getBrightness(), 0.2f);

    // Once the tour is over the same clicks reach the controls.
    for (int i = 3; i < TutorialFlow::numSteps; ++i)
        ComponentTest::click (tour().nextButton);
    ASSERT_EQ (tourShown(), nullptr);
    EXPECT_EQ (clickAt (questionCentre), &playback.questionButton);
    EXPECT_EQ (settings().currentPlaybackState, question);
    EXPECT_EQ (clickAt (journeyCentre), &game->journeyButton);
    EXPECT_EQ (journeyClicks, 1);
}

TEST_F (OnboardingTest, InactivityPopupLayoutAndTexts)
{
    buildGame (false);
    EXPECT_EQ (popupShown(), nullptr);
    stayIdleUntilThePopup();
    ASSERT_NE (popupShown(), nullptr);
    EXPECT_EQ (popup().getParentComponent(), game.get());
    EXPECT_TRUE (popup().isVisible());
    EXPECT_EQ (popup().getBounds(), juce::Rectangle<int> (0, 0, W, H));
    // Over everything, the update notice and the version label included.
    EXPECT_EQ (game->getChildComponent (game->getNumChildComponents() - 1), &popup());

    struct Expected { juce::Component* child; juce::Rectangle<int> bounds; };
    const Expected layout[] = {
        { &popup().backgroundPanel, { 208, 144, 625, 433 } },
        { &popup().titleLabel,      { 208, 174, 625, 48 } },
        { &popup().bodyLabel,       { 258, 192, 525, 361 } },
        { &popup().resumeButton,    { 634, 477, 140, 45 } },
    };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (layout[i].child->getBounds(), layout[i].bounds);
        EXPECT_EQ (popup().getChildComponent (i), layout[i].child); // in this order, bottom to top
        EXPECT_TRUE (layout[i].child->isVisible());
    }
    EXPECT_EQ (popup().titleLabel.getText(), "ARE YOU THERE?");
    EXPECT_EQ (popup().titleLabel.getFont().getHeight(), 32.0f);
    EXPECT_EQ (popup().bodyLabel.getText(), "You haven't touched the game for three minutes, so its timers are stopped until you're back. The sound plays on as you left it.");
    EXPECT_EQ (popup().bodyLabel.getFont().getHeight(), 14.0f);
    EXPECT_EQ (popup().resumeButton.text, "I'M HERE");
    for (auto* label : { &popup().titleLabel, &popup().bodyLabel })
        EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (Gui::Palette::textTeal));
}

TEST_F (OnboardingTest, InactivityPopupRisesAfterThreeMinutesAndResumesTheTimersOnly)
{
    buildGame (false);

    // A recording, paused by the user.
    juce::AudioBuffer<float> tone (2, 4800);
    for (int i = 0; i < tone.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            tone.setSample (ch, i, 0.25f * std::sin (0.05f * static_cast<float> (i)));
    ASSERT_TRUE (TestSupport::writeWav (BandwrightAudioProcessor::getRecordingFile (SoundSource::DrumsBasicSM57), tone, 48000.0));
    session().selectSource (SoundSource::DrumsBasicSM57);
    game->playbackControl.buttonClicked (&game->playbackControl.pauseButton);
    ASSERT_TRUE (settings().isPaused.load());
    ASSERT_EQ (game->playbackControl.pauseButton.getButtonText(), "RESUME");

    for (int i = 0; i < 3; ++i)
        session().countdownTick();
    session().noteInteraction();
    for (int i = 0; i < 35; ++i)
        session().gameTick();
    EXPECT_EQ (popupShown(), nullptr);
    EXPECT_TRUE (session().isGameTimerRunning());

    session().gameTick(); // the 36th idle tick: three minutes untouched
    ASSERT_NE (popupShown(), nullptr);
    EXPECT_TRUE (popup().isVisible());
    EXPECT_FALSE (session().isGameTimerRunning());
    EXPECT_FALSE (session().isCountdownRunning());
    EXPECT_EQ (game->overlays.top(), popupShown());

    ComponentTest::click (popup().resumeButton);
    EXPECT_EQ (popupShown(), nullptr);
    EXPECT_EQ (session().getIdleTicks(), 0);
    EXPECT_TRUE (session().isGameTimerRunning());
    EXPECT_EQ (session().getGameTimerInterval(), 5000);
    EXPECT_TRUE (session().isCountdownRunning());
    EXPECT_EQ (session().getCountdownInterval(), 1000);
    EXPECT_EQ (session().getCountdownSeconds(), 297); // continues from where it stood
    EXPECT_EQ (game->sessionTimer.timeLabel.getText(), "04:57");

    // Playback is the user's: still paused.
    EXPECT_TRUE (settings().isPaused.load());
    EXPECT_FALSE (processor.isRecordingPlaying());
    EXPECT_EQ (game->playbackControl.pauseButton.getButtonText(), "RESUME");
}

TEST_F (OnboardingTest, InactivityPopupNeverRisesOverAnotherScreen)
{
    // What lies over the game: the tour, or a page or popup shown through the overlay host
    // (the journey and profile pages, the level popups).
    // clang-format off
    struct Cover : public Overlay
    {
        Cover() : Overlay (Layer::page) {}
    };
    struct Case { const char* what; bool firstUse; bool pageShown; bool pageClosed; bool rises; };
    const Case cases[] = {
        { "the tour",               true,  false, false, false },
        { "a page over the game",   false, true,  false, false },
        { "a page closed again",    false, false, true,  true },
        { "nothing",                false, false, false, true },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        buildGame (c.firstUse);
        if (c.pageShown || c.pageClosed)
        {
            auto& page = game->overlays.push<Cover>();
            if (c.pageClosed)
                page.close();
        }

        for (int i = 0; i < AFKPopup::idleTicksBeforeShowing + 8; ++i)
            session().gameTick();
        EXPECT_EQ (popupShown() != nullptr, c.rises);
        EXPECT_EQ (session().isGameTimerRunning(), ! c.rises);
    }
}

TEST_F (OnboardingTest, ResumingLeavesAnEndedOrLevelStoppedCountdownStopped)
{
    buildGame (false);
    auto sessionsBefore = XmlPersistenceInterface::getInstance().getSessions().size();

    // The countdown has ended at "00:00": resuming must not record another session.
    session().setCountdownSeconds (0);
    session().stopCountdown();
    stayIdleUntilThePopup();
    ASSERT_NE (popupShown(), nullptr);
    ComponentTest::click (popup().resumeButton);
    EXPECT_TRUE (session().isGameTimerRunning());
    EXPECT_FALSE (session().isCountdownRunning());
    pumpMessages (1200);
    EXPECT_EQ (XmlPersistenceInterface::getInstance().getSessions().size(), sessionsBefore);

    // The next pause in free play with a running countdown restarts it again.
    session().setCountdownSeconds (120);
    session().startCountdown();
    stayIdleUntilThePopup();
    ASSERT_NE (popupShown(), nullptr);
    ComponentTest::click (popup().resumeButton);
    EXPECT_TRUE (session().isCountdownRunning());
}

TEST_F (OnboardingTest, ScreenshotsForReview)
{
    buildGame (true);
    for (int step = 0; step < TutorialFlow::numSteps; ++step)
    {
        const auto image = ComponentTest::render (*game, "tour-step-" + juce::String (step));
        EXPECT_EQ (image.getWidth(), W);
        ComponentTest::click (tour().nextButton);
    }
    ASSERT_EQ (tourShown(), nullptr);
    pumpMessages();

    stayIdleUntilThePopup();
    ASSERT_NE (popupShown(), nullptr);
    const auto image = ComponentTest::render (*game, "inactivity-popup");
    // The game shows through, darkened, around the panel.
    EXPECT_LT (image.getPixelAt (100, 400).getBrightness(), 0.3f);
}

TEST_F (OnboardingTest, EnterPressesNextOrImHereAndTheGameBehindTakesNoKeys)
{
    buildGame (true);
    const juce::KeyPress enter (juce::KeyPress::returnKey);

    // Behind the tour the game's keys do nothing, and go on to the host.
    EXPECT_FALSE (game->keyPressed (juce::KeyPress ('q')));
    EXPECT_EQ (settings().currentPlaybackState, bypass);
    EXPECT_TRUE (game->keyPressed (enter));
    EXPECT_EQ (tour().phase, 1);
    for (int i = 1; i < 9; ++i)
        EXPECT_TRUE (game->keyPressed (enter));
    EXPECT_EQ (tourShown(), nullptr);
    EXPECT_TRUE (session().isCountdownRunning());

    stayIdleUntilThePopup();
    ASSERT_NE (popupShown(), nullptr);
    EXPECT_FALSE (game->keyPressed (juce::KeyPress ('r')));
    EXPECT_EQ (settings().currentPlaybackState, bypass);
    EXPECT_TRUE (game->keyPressed (enter));
    EXPECT_EQ (popupShown(), nullptr);
    EXPECT_TRUE (session().isGameTimerRunning());

    // The game has its keys back.
    EXPECT_TRUE (game->keyPressed (juce::KeyPress ('r')));
    EXPECT_EQ (settings().currentPlaybackState, response);
}

// Escape ends the tour for this time, from any step, as its last NEXT does: the countdown starts
// and the choice is stored (only the last step offers the tick).
TEST_F (OnboardingTest, EscapeEndsTheTourForThisTime)
{
    const juce::KeyPress escape (juce::KeyPress::escapeKey);
    struct Case { int step; bool tick; };
    for (const auto& c : { Case { 0, false }, Case { 4, false }, Case { 8, true } })
    {
        SCOPED_TRACE (c.step);
        buildGame (true);
        for (int i = 0; i < c.step; ++i)
            ComponentTest::click (tour().nextButton);
        ASSERT_EQ (tour().phase, c.step);
        if (c.tick)
            tour().skipToggle.setToggleState (true, juce::sendNotificationSync);

        EXPECT_TRUE (game->keyPressed (escape));
        pumpMessages(); // as after a click: the store may finish its write on the next message
        EXPECT_EQ (tourShown(), nullptr);
        EXPECT_EQ (game->overlays.top(), nullptr);
        EXPECT_TRUE (session().isCountdownRunning());
        EXPECT_EQ (storedTourChoice(), c.tick ? "1" : "0");
        // Gone for this time only: unticked, the next screen shows it again.
        game = std::make_unique<Game> (processor);
        game->setBounds (0, 0, W, H);
        EXPECT_EQ (tourShown() != nullptr, ! c.tick);
    }
}

// Every text a user must read stands out from what it is drawn on by at least WCAG's 4.5:1,
// measured in the review pictures of the game, the inactivity popup and the tour.
TEST_F (OnboardingTest, TextsReachAReadableContrast)
{
    struct Row { juce::String what; juce::Component* component; juce::Rectangle<int> area; };
    std::vector<Row> rows;
    const auto measure = [&] (const juce::String& picture)
    {
        const auto image = ComponentTest::render (*game, "contrast-" + picture);
        for (const auto& row : rows)
        {
            SCOPED_TRACE (picture + ": " + row.what);
            const auto area = row.area.isEmpty() ? game->getLocalArea (row.component, row.component->getLocalBounds())
                                                 : game->getLocalArea (row.component, row.area);
            EXPECT_GE (ComponentTest::textContrast (image, area), 4.5);
        }
        rows.clear();
    };
    // The text of a pill: its middle, clear of the outline.
    const auto middle = [] (juce::Component& c) { return c.getLocalBounds().withSizeKeepingCentre (c.getWidth() * 3 / 5, c.getHeight() / 2); };

    buildGame (false);
    // White noise: the pause button shows.
    game->gameSettingsView.sourceMenu.setSelectedId (2, juce::sendNotificationSync);
    auto& playback = game->playbackControl;
    ASSERT_TRUE (playback.pauseButton.isVisible());
    for (int lit = 0; lit < 3; ++lit)
    {
        PlaybackStateButton* buttons[] = { &playback.bypassButton, &playback.questionButton, &playback.responseButton };
        playback.buttonClicked (buttons[lit]);
        for (auto* b : buttons)
            rows.push_back ({ b->getButtonText() + (b->isSelected ? " lit" : " unlit"), b, middle (*b) });
        rows.push_back ({ "PAUSE", &playback.pauseButton, middle (playback.pauseButton) });
        rows.push_back ({ "settings title", &game->gameSettingsView.titleLabel, {} });
        for (auto* menu : game->gameSettingsView.menus())
            rows.push_back ({ menu->getTextWhenNothingSelected(), menu, middle (*menu) });
        measure ("playback-" + juce::String (lit));
    }

    stayIdleUntilThePopup();
    rows.push_back ({ "popup title", &popup().titleLabel, {} });
    rows.push_back ({ "popup text", &popup().bodyLabel, {} });
    rows.push_back ({ "I'M HERE", &popup().resumeButton, middle (popup().resumeButton) });
    measure ("inactivity-popup");

    buildGame (true);
    for (int i = 0; i < TutorialFlow::numSteps - 1; ++i)
        ComponentTest::click (tour().nextButton);
    rows.push_back ({ "tour title", &tour().titleLabel, {} });
    rows.push_back ({ "tour counter", &tour().stepCounter, {} });
    rows.push_back ({ "skip label", &tour().skipToggle, tour().skipToggle.getLocalBounds().withTrimmedLeft (28) });
    measure ("tour-last-step");
}
