/*
 * Drives journey mode through the full game screen: the map, a level's introduction, ten or more
 * answers, the end-of-level report, the return to free play, and what each of these writes to
 * Levels.xml and the questions file. Each test starts from a levels file with level indices 0 and
 * 1 unlocked and index 1 pointing at extra level 7, and a game opened for a returning user over
 * the fixture's processor. The helpers act as the user would: the journey button opens the map and
 * the answer panel's submit button answers. The tests also cover keys, abandoning a level,
 * reopening the editor mid-level, and when closed overlays are released.
 */
#include "GameTestHelpers.h"
#include "JourneyTestHelpers.h"

#include "game/Game.h"
#include "journey/PostLevelReportView.h"
#include "journey/PreLevelTutorial.h"
#include "plugin/PluginEditor.h"
#include "audio/PluginProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using ComponentTest::pumpMessages;
using namespace JourneyTesting;

/** A game screen over the process's Levels.xml, driven through its buttons. */
struct JourneyGameTest : public ::testing::Test
{
    // The levels file is rewritten before the game opens, so every test starts from the same
    // journey whatever earlier tests wrote to it.
    void SetUp() override
    {
        writeLevels ([] (juce::XmlElement& root)
        {
            unlockUpTo (root, 1);
            // Passing index 1 ("Level 2") must therefore also unlock index 7. The first test
            // checks this on disk and through the map's "LEVEL 8" label.
            root.getChildElement (1)->setAttribute ("ExtraLevelUnlock", "7");
        });
        game = ComponentTest::openGameForReturningUser (processor);
    }

    // The game is destroyed here, while the processor it was opened over still exists.
    void TearDown() override { game.reset(); }

    GameSettings& settings() { return processor.gameSettings; }
    GameSession& session() { return game->getSession(); }
    PreLevelTutorial* intro() { return game->overlays.find<PreLevelTutorial>(); }
    PostLevelReportView* report() { return game->overlays.find<PostLevelReportView>(); }

    // Callers depend on the click having opened a page. The EXPECTs report the failure, but they
    // do not stop the dereference that follows.
    JourneyPage& openJourney()
    {
        ComponentTest::click (game->journeyButton);
        EXPECT_NE (game->overlays.find<JourneyPage>(), nullptr);
        EXPECT_EQ (game->overlays.top(), game->overlays.find<JourneyPage>());
        return *game->overlays.find<JourneyPage>();
    }

    // The index is zero based, so 1 is the level titled "Level 2". at() throws on an index past
    // the buttons.
    void chooseLevel (size_t index) { ComponentTest::click (*openJourney().levelButtons.at (index)); }

    /** One question answered and left with "NEXT QUESTION". */
    void answer (bool right)
    {
        // The question's frequency is found by position in the list for the current frequency
        // level. The slider is set to that position, not to a value in Hz.
        const auto& set = settings().frequencyLists[static_cast<size_t> (settings().frequencyLevel)];
        const auto asked = static_cast<int> (std::find (set.begin(), set.end(), settings().questionFrequency) - set.begin());
        // A wrong answer dials the next position and wraps around. In a three-entry list, position
        // 2 asked gives position 0.
        const auto dialled = right ? asked : (asked + 1) % static_cast<int> (set.size());
        // The synchronous notification makes sure the panel has taken the new value before submit
        // is pressed.
        game->userInputView.frequencySlider.setValue (dialled, juce::sendNotificationSync);
        auto& panel = game->userInputView;
        // The first press submits the answer. The second press is the same button acting as "NEXT
        // QUESTION", which moves the game on to the next question.
        panel.buttonClicked (&panel.submitButton);
        panel.buttonClicked (&panel.submitButton);
    }

    static int questionsRecorded()
    {
        auto root = juce::XmlDocument::parse (XmlPersistenceInterface::getInstance().getQuestionsFile());
        // A questions file that is missing or cannot be parsed counts as no answers.
        return root == nullptr ? 0 : root->getNumChildElements();
    }

    // Declared before the game, so it is built first and destroyed last.
    BandwrightAudioProcessor processor;
    std::unique_ptr<Game> game;
};

TEST_F (JourneyGameTest, ALevelFromTheMapToItsPassAndBackToFreePlay)
{
    // Taken with no overlay open. Overlays are counted relative to it, with the version label and
    // update notice as the top two children.
    const auto children = game->getNumChildComponents();
    EXPECT_EQ (game->getIndexOfChildComponent (&game->versionLabel), children - 1);
    EXPECT_EQ (game->getIndexOfChildComponent (&game->updateManager), children - 2);
    EXPECT_EQ (game->overlays.top(), nullptr);

    // The map lies over everything, the version label too.
    auto& page = openJourney();
    // The page is added at the very top, above the version label.
    EXPECT_EQ (game->getIndexOfChildComponent (&page), children);
    EXPECT_EQ (page.getBounds(), game->getLocalBounds());
    EXPECT_TRUE (settings().isPaused.load());
    EXPECT_FALSE (session().isGameTimerRunning() || session().isCountdownRunning());
    ComponentTest::render (*game, "journey-over-game");

    juce::Component::SafePointer<JourneyPage> closedPage (&page);
    ComponentTest::click (*page.levelButtons[1]);
    // By the time the click helper returns, the page has been destroyed, not only hidden.
    EXPECT_EQ (closedPage.getComponent(), nullptr) << "the page is released once it has closed";

    // The introduction, below the update notice and the version label, with the level's
    // settings in force and the game paused.
    ASSERT_NE (intro(), nullptr);
    EXPECT_EQ (game->overlays.top(), intro());
    EXPECT_EQ (game->getNumChildComponents(), children + 1);
    // The introduction is inserted just below the update notice, so the notice and the version
    // label stay visible over it.
    EXPECT_EQ (game->getIndexOfChildComponent (intro()), game->getIndexOfChildComponent (&game->updateManager) - 1);
    EXPECT_EQ (intro()->getBounds(), game->getLocalBounds());
    EXPECT_TRUE (intro()->isVisible());
    EXPECT_EQ (intro()->titleLabel.getText(), "Level 2");
    EXPECT_EQ (game->journeyButton.text, "BACK");
    EXPECT_EQ (game->journeyButton.getButtonText(), "BACK");
    EXPECT_FALSE (game->profileButton.isVisible());
    EXPECT_EQ (settings().journeyLevel, 1);
    // Level index 1's gain, source, frequency and Q settings replace the free-play ones while the
    // introduction shows.
    EXPECT_EQ (settings().gainSetting, G12dbCut);
    EXPECT_EQ (settings().soundSource.load(), SoundSource::WhiteNoise);
    EXPECT_EQ (settings().frequencyLevel, 0);
    EXPECT_EQ (settings().qSetting, Always1);
    EXPECT_TRUE (settings().isPaused.load());
    ComponentTest::render (*game, "level-introduction-over-game");

    ComponentTest::click (intro()->startButton);
    EXPECT_EQ (intro(), nullptr);
    EXPECT_EQ (game->getNumChildComponents(), children);
    EXPECT_FALSE (settings().isPaused.load());
    EXPECT_TRUE (session().isGameTimerRunning());
    EXPECT_FALSE (session().isCountdownRunning());
    EXPECT_EQ (game->scoreLabel.getText(), "0 OF 0 CORRECT");
    // A level that cuts gain gives the question a negative gain.
    EXPECT_LT (settings().questionGain, 0.0f);
    ComponentTest::render (*game, "level-running");

    // Only answer 4 is wrong, giving 9 of 10 = 90 %. That passes once the tenth answer is in, and
    // no report may appear before then.
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ (report(), nullptr) << "ended after " << i << " answers";
        answer (i != 4);
    }

    ASSERT_NE (report(), nullptr);
    EXPECT_EQ (game->getIndexOfChildComponent (report()), game->getIndexOfChildComponent (&game->updateManager) - 1);
    EXPECT_EQ (report()->titleLabel.getText(), "Level 2");
    EXPECT_EQ (report()->statisticsLabel.getText(), "Total questions: 10\nCorrect questions: 9");
    EXPECT_EQ (report()->resultLabel.getText(), "PASS");
    EXPECT_FALSE (session().isGameTimerRunning());
    EXPECT_TRUE (settings().isPaused.load());
    // Every answer in the level is recorded, the wrong one included.
    EXPECT_EQ (questionsRecorded(), 10);
    ComponentTest::render (*game, "level-report-over-game");

    EXPECT_EQ (readLevel (1)->getStringAttribute ("IsCompleted"), "1");
    // The best score is the rounded percentage, 9 of 10 giving 90.
    EXPECT_EQ (readLevel (1)->getStringAttribute ("BestScore"), "90");
    EXPECT_EQ (readLevel (2)->getStringAttribute ("IsUnlocked"), "1");
    // The next index (2) and the extra level (7) are unlocked; index 3 stays locked.
    EXPECT_EQ (readLevel (7)->getStringAttribute ("IsUnlocked"), "1");
    EXPECT_EQ (readLevel (3)->getStringAttribute ("IsUnlocked"), "0");

    // "OK" leaves the level: journey level -1, pass-through source, both free-play timers running
    // and the score reset.
    ComponentTest::click (report()->okButton);
    EXPECT_EQ (report(), nullptr);
    EXPECT_EQ (settings().journeyLevel, -1);
    EXPECT_EQ (game->journeyButton.text, "JOURNEY");
    EXPECT_TRUE (game->profileButton.isVisible());
    EXPECT_EQ (settings().soundSource.load(), SoundSource::PassThrough);
    EXPECT_TRUE (session().isGameTimerRunning() && session().isCountdownRunning());
    EXPECT_EQ (game->scoreLabel.getText(), "0 OF 0 CORRECT");

    // With index 7 unlocked, the map's label now names "LEVEL 8" instead of the next level in
    // order.
    EXPECT_EQ (openJourney().levelLabel.getText(), "LEVEL 8");
}

TEST_F (JourneyGameTest, LevelEndEffectsOnTheLevelsFile)
{
    using Edit = std::function<void (juce::XmlElement&)>;
    // level() builds an edit that sets one attribute on the child at index n. both() chains two
    // edits, and none changes nothing.
    auto level = [] (int n, const char* name, const char* value)
    {
        return Edit ([=] (juce::XmlElement& root) { root.getChildElement (n)->setAttribute (name, value); });
    };
    auto both = [] (Edit a, Edit b) { return Edit ([=] (juce::XmlElement& root) { a (root); b (root); }); };
    const Edit none = [] (juce::XmlElement&) {};

    // Each case has a label, an edit applied before the level ends, the journey level and counters
    // to end with, the changes expected in the file, and the report's result text. A null result
    // means no report.
    struct Case { const char* what; Edit before; int journeyLevel; int correct; int count; Edit expected; const char* result; };
    // Worked rows: 8 of 10 scores 80 and passes. 24 of 30 also scores 80 and unlocks extra level
    // 7. Extra level 99 and the last index 44 unlock nothing beyond what exists. 4 of 10 raises a
    // best of 20 to 40. 23 of 30 scores 77, which leaves a best of 90 alone.
    const Case cases[] = {
        { "pass", none, 3, 8, 10,
          both (both (level (3, "IsCompleted", "1"), level (4, "IsUnlocked", "1")), level (3, "BestScore", "80")), "PASS" },
        { "pass unlocking an extra level", level (3, "ExtraLevelUnlock", "7"), 3, 24, 30,
          both (both (level (3, "IsCompleted", "1"), level (4, "IsUnlocked", "1")),
                both (level (7, "IsUnlocked", "1"), level (3, "BestScore", "80"))), "PASS" },
        { "pass with an extra level that does not exist", level (3, "ExtraLevelUnlock", "99"), 3, 10, 10,
          both (both (level (3, "IsCompleted", "1"), level (4, "IsUnlocked", "1")), level (3, "BestScore", "100")), "PASS" },
        { "pass of the last level", none, 44, 10, 10,
          both (level (44, "IsCompleted", "1"), level (44, "BestScore", "100")), "PASS" },
        { "pass of a level numbered at the limit", level (44, "LevelNumber", "2147483647"), 2147483647, 10, 10,
          both (level (44, "IsCompleted", "1"), level (44, "BestScore", "100")), "PASS" },
        { "fail raises the best score", level (3, "BestScore", "20"), 3, 4, 10, level (3, "BestScore", "40"), "FAIL" },
        { "fail never lowers it", level (3, "BestScore", "90"), 3, 23, 30, none, "FAIL" },
        { "goes on", none, 3, 7, 10, none, nullptr },
        { "before the tenth answer", none, 3, 0, 9, none, nullptr },
        { "free play", none, -1, 10, 10, none, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Every case starts from a fresh file. The expected tree is that file with the case's
        // changes applied.
        writeLevels (c.before);
        auto expected = juce::XmlDocument::parse (levelsFile());
        ASSERT_NE (expected, nullptr);
        c.expected (*expected);
        const auto textBefore = levelsFile().loadFileAsString();

        // A report left open by the previous case is closed first, so report() reflects only this
        // case.
        if (auto* shown = report())
            shown->close();
        // The counters are set directly and the end check is called on its own, so no answers are
        // needed to reach each case.
        session().startGameTimer();
        settings().journeyLevel = c.journeyLevel;
        settings().correctCount = c.correct;
        settings().questionCount = c.count;
        settings().isPaused = false;
        session().checkLevelEnd();

        auto after = juce::XmlDocument::parse (levelsFile());
        ASSERT_NE (after, nullptr);
        // With false, the attributes must also be in the same order as in the expected tree.
        EXPECT_TRUE (after->isEquivalentTo (expected.get(), false)) << after->toString();
        EXPECT_EQ (report() != nullptr, c.result != nullptr);
        EXPECT_EQ (session().isGameTimerRunning(), c.result == nullptr);
        // When the level ends, the game timer stops and the game pauses; when it goes on, the game
        // keeps running.
        EXPECT_EQ (settings().isPaused.load(), c.result != nullptr);
        if (c.result != nullptr && report() != nullptr)
            EXPECT_EQ (report()->resultLabel.getText(), c.result);
        else
            EXPECT_EQ (levelsFile().loadFileAsString(), textBefore);
    }
}

TEST_F (JourneyGameTest, AbandonedLevelKeepsItsAnswersAndLeavesTheFileAlone)
{
    // Level index 0 is the one the fixture leaves unlocked.
    chooseLevel (0);
    ComponentTest::click (intro()->startButton);
    const auto before = levelsFile().loadFileAsString();
    // Nine answers, one short of the tenth at which the level can first end.
    for (int i = 0; i < 9; ++i)
        answer (false);
    EXPECT_EQ (questionsRecorded(), 9);

    // "BACK" while the level runs: the map again, no report, nothing written to the levels.
    auto& page = openJourney();
    EXPECT_TRUE (page.isVisible());
    EXPECT_EQ (report(), nullptr);
    EXPECT_FALSE (session().isGameTimerRunning());
    EXPECT_TRUE (settings().isPaused.load());

    // Going back from the map ends the abandoned level in free play, without writing a result.
    ComponentTest::click (page.backButton);
    EXPECT_EQ (game->overlays.find<JourneyPage>(), nullptr);
    EXPECT_EQ (settings().journeyLevel, -1);
    EXPECT_EQ (settings().soundSource.load(), SoundSource::PassThrough);
    EXPECT_EQ (game->journeyButton.text, "JOURNEY");
    EXPECT_TRUE (game->profileButton.isVisible());
    EXPECT_TRUE (session().isGameTimerRunning() && session().isCountdownRunning());

    EXPECT_EQ (levelsFile().loadFileAsString(), before);
    // The nine answers already given stay recorded.
    EXPECT_EQ (questionsRecorded(), 9);
}

TEST_F (JourneyGameTest, EditorClosedDuringALevelReopensInFreePlay)
{
    chooseLevel (1);
    ComponentTest::click (intro()->startButton);
    for (int i = 0; i < 5; ++i)
        answer (true);
    const auto before = levelsFile().loadFileAsString();

    // A new game is built while the processor still holds the running level's settings. It stands
    // in for the editor being reopened.
    game = std::make_unique<Game> (processor);
    game->setBounds (0, 0, BandwrightAudioProcessorEditor::editorWidth, BandwrightAudioProcessorEditor::editorHeight);
    // Lets the messages the new game queued run before it is inspected.
    pumpMessages (60);

    EXPECT_EQ (settings().journeyLevel, -1);
    EXPECT_EQ (settings().soundSource.load(), SoundSource::PassThrough);
    EXPECT_EQ (game->journeyButton.text, "JOURNEY");
    // Ten right answers in free play never bring a report or change the file.
    for (int i = 0; i < 10; ++i)
        answer (true);
    EXPECT_EQ (report(), nullptr);
    EXPECT_EQ (levelsFile().loadFileAsString(), before);
}

TEST_F (JourneyGameTest, EveryClosedPageIsReleasedOutsideItsOwnClick)
{
    const auto children = game->getNumChildComponents();
    std::vector<juce::Component::SafePointer<JourneyPage>> pages;

    // Even rounds leave through back and odd rounds choose level 0, so both ways of closing get
    // exercised ten times.
    for (int i = 0; i < 20; ++i)
    {
        auto& page = openJourney();
        pages.emplace_back (&page);

        // Driven directly so no message runs between the click and the check.
        if (i % 2 == 0)
            page.backClicked();
        else
            page.levelClicked (0);

        // Just after its handler, the page is detached from the game but not yet destroyed. It is
        // only released once queued messages run.
        EXPECT_NE (pages.back().getComponent(), nullptr) << "released inside its own click handler";
        EXPECT_EQ (pages.back()->getParentComponent(), nullptr);
        pumpMessages();

        // A chosen level's introduction is closed the same way.
        if (auto* shown = intro())
        {
            juce::Component::SafePointer<PreLevelTutorial> closing (shown);
            shown->close();
            EXPECT_NE (closing.getComponent(), nullptr);
            pumpMessages();
            EXPECT_EQ (closing.getComponent(), nullptr);
        }
    }

    for (auto& page : pages)
        EXPECT_EQ (page.getComponent(), nullptr);
    // Nothing added by the twenty rounds stays on the game.
    EXPECT_EQ (game->getNumChildComponents(), children);

    // A page left open goes with the game screen.
    juce::Component::SafePointer<JourneyPage> open (&openJourney());
    // Destroying the game also destroys a map that is still open.
    game.reset();
    EXPECT_EQ (open.getComponent(), nullptr);
}
} // namespace

TEST_F (JourneyGameTest, KeysOnTheMapAndTheLevelPopups)
{
    const juce::KeyPress enter (juce::KeyPress::returnKey), escape (juce::KeyPress::escapeKey);
    const juce::KeyPress left (juce::KeyPress::leftKey), right (juce::KeyPress::rightKey);

    auto* page = &openJourney();
    page->viewport.setViewPosition (0, 0);
    // While the map is open, keys meant for the game go unanswered, and playback stays on bypass.
    EXPECT_FALSE (game->keyPressed (juce::KeyPress ('q'))) << "the game behind the map takes no keys";
    EXPECT_EQ (settings().currentPlaybackState, bypass);
    EXPECT_TRUE (game->keyPressed (right));
    // Each arrow key scrolls the map by Game::journeyScrollStep.
    EXPECT_EQ (page->viewport.getViewPositionX(), Game::journeyScrollStep);
    EXPECT_TRUE (game->keyPressed (left));
    // The second left press still counts as handled, though the view is already at 0.
    EXPECT_TRUE (game->keyPressed (left));
    EXPECT_EQ (page->viewport.getViewPositionX(), 0);

    juce::Component::SafePointer<JourneyPage> closed (page);
    EXPECT_TRUE (game->keyPressed (escape));
    // Escape closes the map, which is released only once messages have run. Free play then
    // resumes.
    pumpMessages (30);
    EXPECT_EQ (closed.getComponent(), nullptr);
    EXPECT_EQ (settings().journeyLevel, -1);
    EXPECT_TRUE (session().isGameTimerRunning());

    chooseLevel (1);
    ASSERT_NE (intro(), nullptr);
    // The introduction ignores escape, and enter starts the level.
    EXPECT_FALSE (game->keyPressed (escape));
    EXPECT_TRUE (game->keyPressed (enter));
    EXPECT_EQ (intro(), nullptr);
    EXPECT_FALSE (settings().isPaused.load());

    for (int i = 0; i < 10; ++i)
        answer (true);
    ASSERT_NE (report(), nullptr);
    // Enter on the report acts as its "OK" button.
    EXPECT_TRUE (game->keyPressed (enter));
    EXPECT_EQ (report(), nullptr);
    EXPECT_EQ (settings().journeyLevel, -1);
}
