/*
 * Tests the journey parts outside the game screen. These are the end-of-level rule, the map page
 * built from Levels.xml, the texts on its level buttons, and the introduction and report popups.
 * The page fixture places a JourneyPage in a 1043 x 722 backdrop and records its two callbacks. A
 * chosen level or a press of back is seen through those callbacks and through the page leaving its
 * parent. Page tests write the shared Levels.xml themselves, some well formed and some broken or
 * hand edited, and check what the page shows and what a click hands over. The popups are laid out
 * over the same backdrop, and their texts are set from levels built in memory.
 */
#include "ComponentTestHelpers.h"
#include "JourneyTestHelpers.h"

#include "journey/JourneyPage.h"
#include "session/LevelEndRule.h"
#include "journey/PostLevelReportView.h"
#include "journey/PreLevelTutorial.h"
#include "ui/CustomLookAndFeel.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using ComponentTest::pumpMessages;
using namespace JourneyTesting;

//==============================================================================
TEST (LevelEndRule, DecidesFromTheCountersAfterTheTenthAnswer)
{
    using Outcome = LevelEndRule::Outcome;
    // Each row gives the counters, the rounded percentage score and the outcome. For example, 15
    // of 19 is 78.9, which rounds to 79, and 31 of 39 is 79.5, which also rounds to 79.
    struct Case { int correct; int count; int score; Outcome outcome; };
    // In these rows, below ten answers the level never ends. From ten answers on, a score of 80 or
    // more passes. Failure shows at 0 and 4 of 10, and at 30 or more answers scoring under 80.
    // Scores of 50 and 70 at ten answers let the level go on.
    const Case cases[] = {
        { 8, 10, 80, Outcome::passed },
        { 7, 10, 70, Outcome::goesOn },  // 7 of 9, then a wrong answer
        { 5, 10, 50, Outcome::goesOn },
        { 4, 10, 40, Outcome::failed },  // 4 of 9, then a wrong answer
        { 23, 30, 77, Outcome::failed }, // 30 answers without reaching 80 %
        { 24, 30, 80, Outcome::passed }, // 23 of 29, then a right answer
        { 23, 29, 79, Outcome::goesOn },
        { 15, 19, 79, Outcome::goesOn }, // 78.9 rounds up to 79, not to 80
        { 31, 39, 79, Outcome::failed },
        { 9, 9, 100, Outcome::goesOn },  // never before the tenth answer, whatever the score
        { 0, 9, 0, Outcome::goesOn },
        { 1, 1, 100, Outcome::goesOn },
        { 0, 0, 0, Outcome::goesOn },
        { 0, 10, 0, Outcome::failed },
        { 10, 10, 100, Outcome::passed },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.correct) + " of " + juce::String (c.count));
        // Both functions are checked on every row. Only the score is printed in the table, so the
        // two must agree on the counters.
        EXPECT_EQ (LevelEndRule::levelScore (c.correct, c.count), c.score);
        EXPECT_EQ (LevelEndRule::check (c.correct, c.count), c.outcome);
    }
}

//==============================================================================
/** A journey page over the process's Levels.xml, inside a parent it can leave. */
struct JourneyPageTest : public ::testing::Test
{
    void open()
    {
        // Each call builds a new page, which reads the file as it is at that moment.
        page = std::make_unique<JourneyPage>();
        page->onLevelChosen = [this] (LevelAttributes level) { chosen = level; };
        page->onBack = [this] { ++backs; };
        // The same 1043 x 722 size as the game screen.
        parent.setBounds (0, 0, 1043, 722);
        page->setBounds (parent.getLocalBounds());
        parent.addAndMakeVisible (*page);
    }

    // at() throws if the page built fewer buttons.
    LevelButton& button (size_t i) { return *page->levelButtons.at (i); }

    void clickLevel (size_t i) { ComponentTest::click (button (i)); }

    // A page closes by leaving its parent, so being open means still having the backdrop as
    // parent.
    bool isOpen() const { return page->getParentComponent() == &parent; }

    /** Where a button sits in the visible part of the row. */
    int xInView (size_t i) { return page->viewport.getLocalPoint (&button (i), juce::Point<int>()).x; }

    static bool shows (juce::Component& child, juce::Component& button)
    {
        // A picture counts only when it is both attached to that button and visible; an unattached
        // one does not count.
        return child.getParentComponent() == &button && child.isVisible();
    }

    // Declared first, so it exists before the components and is destroyed after them.
    CustomLookAndFeel lookAndFeel;
    ComponentTest::Backdrop parent;
    std::unique_ptr<JourneyPage> page;
    // Stays empty until the page hands over a level.
    std::optional<LevelAttributes> chosen;
    int backs = 0;
};

TEST_F (JourneyPageTest, FreshJourney)
{
    writeLevels();
    open();

    // Only index 0 is unlocked, so the label names level 1.
    EXPECT_EQ (page->levelLabel.getText(), "LEVEL 1");
    EXPECT_EQ (page->journeyLabel.getText(), "JOURNEY >");
    ASSERT_EQ (page->levelButtons.size(), 45u);
    EXPECT_EQ (page->viewport.getViewPositionX(), 0);
    // The first button sits 50 px from the view's left edge.
    EXPECT_EQ (xInView (0), 50);
    EXPECT_TRUE (page->viewport.isHorizontalScrollBarShown());
    EXPECT_FALSE (page->viewport.isVerticalScrollBarShown());

    EXPECT_TRUE (shows (button (0).unlockedPicture, button (0)));
    EXPECT_EQ (button (0).lockedPicture.getParentComponent(), nullptr);
    for (size_t i = 1; i < 45; ++i)
    {
        EXPECT_TRUE (shows (button (i).lockedPicture, button (i))) << i;
        EXPECT_EQ (button (i).unlockedPicture.getParentComponent(), nullptr) << i;
        // Index 44 is the last of the 45 levels and has no arrow.
        EXPECT_EQ (shows (button (i).arrow, button (i)), i < 44) << i; // none after the last level
        EXPECT_EQ (button (i).bestScore, 0) << i;
        EXPECT_EQ (button (i).branchArrow.getParentComponent(), nullptr) << i;
    }
    EXPECT_EQ (button (0).sourceLabelText, "White Noise");
    EXPECT_EQ (button (0).gainLabelText, "12db Boost");
    EXPECT_EQ (button (0).frequencyLabelText, "3 frequencies");
    EXPECT_EQ (button (44).sourceLabelText, "Voice");
    EXPECT_EQ (button (44).gainLabelText, "9db Boost & Cut");
    EXPECT_EQ (button (44).frequencyLabelText, "9 frequencies");

    ComponentTest::render (parent, "journey-fresh");

    // A locked level only says what unlocks it and the page stays; the open one is handed over
    // and the page leaves (its owner releases it).
    EXPECT_EQ (page->lockedMessage.getText(), "");
    // Index 1 is locked. The click only fills the locked message; there is no callback and the
    // page stays open.
    clickLevel (1);
    EXPECT_FALSE (chosen.has_value());
    EXPECT_TRUE (isOpen());
    EXPECT_EQ (page->lockedMessage.getText(), "LEVEL 2 IS LOCKED: PASS THE LEVEL BEFORE IT");
    EXPECT_TRUE (page->lockedMessage.isVisible());
    ComponentTest::render (parent, "journey-locked-level-clicked");

    clickLevel (0);
    ASSERT_TRUE (chosen.has_value());
    EXPECT_EQ (chosen->levelNumber, 0);
    EXPECT_EQ (chosen->soundSource, SoundSource::WhiteNoise);
    EXPECT_FALSE (isOpen());
}

TEST_F (JourneyPageTest, SixLevelsUnlockedWithAMasteredOneAndABranch)
{
    writeLevels ([] (juce::XmlElement& root)
    {
        unlockUpTo (root, 5);
        root.getChildElement (2)->setAttribute ("BestScore", "85");
        root.getChildElement (2)->setAttribute ("IsMastered", "1");
        root.getChildElement (3)->setAttribute ("ExtraLevelUnlock", "7");
        root.getChildElement (4)->setAttribute ("Source", "PassThrough");
        root.getChildElement (1)->setAttribute ("IsCompleted", "1");
    });
    open();

    // The label follows the furthest unlocked level, index 5.
    EXPECT_EQ (page->levelLabel.getText(), "LEVEL 6");
    // With index 5 at 450 and index 3 at 50, the buttons are (450 − 50) / 2 = 200 px apart.
    EXPECT_EQ (xInView (5), 450);
    EXPECT_EQ (xInView (3), 50);

    for (size_t i = 0; i < 6; ++i)
        EXPECT_TRUE (shows (button (i).unlockedPicture, button (i))) << i;
    EXPECT_TRUE (shows (button (6).lockedPicture, button (6)));
    EXPECT_EQ (button (2).bestScore, 85);
    // The ExtraLevelUnlock on index 3 gives it the branch arrow.
    EXPECT_TRUE (shows (button (3).branchArrow, button (3)));
    EXPECT_EQ (button (3).branchArrow.getBounds(), juce::Rectangle<int> (150, 10, 25, 25));
    // A level with the pass-through source shows "Unknown".
    EXPECT_EQ (button (4).sourceLabelText, "Unknown");

    // The star keeps the clicks that land on it; the pictures pass theirs to the button.
    ASSERT_TRUE (shows (button (2).star, button (2)));
    // The point (10, 10) hits the star on the mastered button, but the button itself on a plain
    // one.
    EXPECT_EQ (button (2).getComponentAt (10, 10), &button (2).star);
    EXPECT_EQ (button (1).getComponentAt (10, 10), &button (1));
    EXPECT_EQ (button (2).getComponentAt (95, 100), &button (2));

    ComponentTest::render (parent, "journey-six-unlocked");

    // A passed level looks passed: "PASSED" in green between its number and its badge.
    const auto greenInTheBand = [] (LevelButton& b)
    {
        const auto image = ComponentTest::render (b, {});
        int n = 0;
        for (int y = 21; y < 38; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += image.getPixelAt (x, y) == juce::Colour (Gui::Palette::green) ? 1 : 0;
        return n;
    };
    // Index 1 is completed and index 0 is not, though both are unlocked.
    EXPECT_GT (greenInTheBand (button (1)), 20);
    EXPECT_EQ (greenInTheBand (button (0)), 0);

    // Every layout pass goes back to the current level.
    page->viewport.setViewPosition (3000, 0);
    page->setBounds (page->getBounds().withWidth (1042));
    page->setBounds (parent.getLocalBounds());
    EXPECT_EQ (xInView (5), 450);

    // Back calls onBack once, hands over no level and leaves the parent.
    ComponentTest::click (page->backButton);
    EXPECT_EQ (backs, 1);
    EXPECT_FALSE (chosen.has_value());
    EXPECT_FALSE (isOpen());
}

TEST_F (JourneyPageTest, ClickReadsTheFileAsItIsNow)
{
    // The page opens with indices 0 to 2 unlocked.
    writeLevels ([] (juce::XmlElement& root) { unlockUpTo (root, 2); });
    open();

    // Unlocked on disk since the page opened: the click starts it with the file's data.
    writeLevels ([] (juce::XmlElement& root)
    {
        unlockUpTo (root, 3);
        root.getChildElement (3)->setAttribute ("TutorialText", "changed");
        root.getChildElement (1)->setAttribute ("IsUnlocked", "0");
    });
    // Index 1 was unlocked when the page was built, but the file now locks it, so nothing starts.
    clickLevel (1);
    EXPECT_FALSE (chosen.has_value());
    clickLevel (3);
    ASSERT_TRUE (chosen.has_value());
    EXPECT_EQ (chosen->tutorialText, "changed");
}

TEST_F (JourneyPageTest, LevelsFileGoneWhileOpenOrMissingWhenBuilt)
{
    // Four ways of spoiling the file after the page was built from a good one.
    struct Case { const char* what; std::function<void()> spoil; };
    const Case cases[] = {
        { "emptied", [] { ASSERT_TRUE (levelsFile().replaceWithText ({})); } },
        { "made a folder", [] { levelsFile().deleteFile(); ASSERT_TRUE (levelsFile().createDirectory()); } },
        { "deleted", [] { levelsFile().deleteFile(); } },
        { "not XML", [] { ASSERT_TRUE (levelsFile().replaceWithText ("<Levels><Level LevelNumber=\"0\"")); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from a good file and a newly built page.
        writeLevels();
        open();
        chosen.reset();
        c.spoil();
        const auto before = levelsFile().existsAsFile() ? levelsFile().loadFileAsString() : juce::String ("<none>");

        // Level 0 starts nothing from a spoiled file, and the file is left as it is.
        clickLevel (0);
        EXPECT_FALSE (chosen.has_value());
        EXPECT_TRUE (isOpen());
        EXPECT_EQ (levelsFile().existsAsFile() ? levelsFile().loadFileAsString() : juce::String ("<none>"), before);

        // Built over that file: an empty map that still goes back.
        open();
        EXPECT_TRUE (page->levelButtons.empty());
        EXPECT_EQ (page->levelLabel.getText(), "LEVEL 1");
        ComponentTest::click (page->backButton);
        EXPECT_FALSE (isOpen());
    }
    // Removes what the last case left, whether a file or a folder.
    levelsFile().deleteRecursively();
}

TEST_F (JourneyPageTest, HandEditedLevelsGiveTheButtonsThatCanBeRead)
{
    // Seven Level elements with duplicate, negative, oversized, non-numeric and unknown values,
    // plus one element of another name.
    writeLevelsText (R"(<?xml version="1.0" encoding="UTF-8"?>
<Levels>
  <Level LevelNumber="2" IsUnlocked="1" GainSetting="G12dbCut" Source="Drums1" FreqLevel="1"/>
  <Level LevelNumber="0" IsUnlocked="1" BestScore="ninety"/>
  <Level LevelNumber="x" IsUnlocked="yes" Source="Tuba" FreqLevel="7" GainSetting="g12dbboost"/>
  <Level LevelNumber="2" IsUnlocked="0" TutorialText="second copy" ExtraLevelUnlock="99"/>
  <Note/>
  <Level LevelNumber="-3" IsUnlocked="1"/>
  <Level LevelNumber="99999999999" IsUnlocked="1"/>
</Levels>)");
    open();

    // The Note element is skipped, so seven buttons remain.
    ASSERT_EQ (page->levelButtons.size(), 7u);
    EXPECT_EQ (page->levelLabel.getText(), "LEVEL 2147483648");
    // Here the view ends at its rightmost position.
    EXPECT_EQ (page->viewport.getViewPositionX(), page->content.getWidth() - page->viewport.getMaximumVisibleWidth());
    ComponentTest::render (button (6), {});

    // A negative number would run as free play: it does not start.
    clickLevel (5);
    EXPECT_FALSE (chosen.has_value());
    EXPECT_EQ (button (0).levelNumber, 2);
    EXPECT_EQ (button (0).sourceLabelText, "Drums");
    EXPECT_EQ (button (1).bestScore, 0);
    EXPECT_EQ (button (1).sourceLabelText, "Voice"); // a missing source reads as SoundSource::Voice1
    // A non-numeric LevelNumber reads as 0.
    EXPECT_EQ (button (2).levelNumber, 0);
    // FreqLevel 7 is outside the known lists and shows "Unknown". The lowercase gain name gives
    // the text pinned here.
    EXPECT_EQ (button (2).frequencyLabelText, "Unknown");
    EXPECT_EQ (button (2).gainLabelText, "6 or 3db Boost & Cut");
    EXPECT_TRUE (shows (button (3).branchArrow, button (3)));
    // The second copy of level 2 is locked and has the branch arrow for its extra level 99.
    EXPECT_TRUE (shows (button (3).lockedPicture, button (3)));

    // The second copy of level 2 is locked on its own, yet the file's first level 2 is what starts.
    const auto before = levelsFile().loadFileAsString();
    // Clicking the copy hands over the data of the file's first level 2: Drums1 and no tutorial
    // text. The file is not rewritten.
    clickLevel (3);
    ASSERT_TRUE (chosen.has_value());
    EXPECT_EQ (chosen->levelNumber, 2);
    EXPECT_EQ (chosen->soundSource, SoundSource::Drums1);
    EXPECT_EQ (chosen->tutorialText, "");
    EXPECT_EQ (levelsFile().loadFileAsString(), before);
}

TEST (LevelButtonTexts, EveryGainSettingAndTheValuesOutside)
{
    EXPECT_EQ (LevelButton::gainText (G12dbBoostCut), "12db Boost & Cut");
    EXPECT_EQ (LevelButton::gainText (G3dbCut), "3db Cut");
    EXPECT_EQ (LevelButton::gainText (G12or6dbBoost), "12 or 6db Boost");
    EXPECT_EQ (LevelButton::gainText (G6or3dbBoostCut), "6 or 3db Boost & Cut");
    // Values outside the gain settings, below or above them, show "Unknown".
    EXPECT_EQ (LevelButton::gainText (-1), "Unknown");
    EXPECT_EQ (LevelButton::gainText (18), "Unknown");
    EXPECT_EQ (LevelButton::sourceText (SoundSource::AcousticGtr1), "Acoustic Guitar");
    EXPECT_EQ (LevelButton::sourceText (SoundSource::FullMix1), "Full Mix");
    // Frequency level 2 has 25 frequencies, and -1 shows "Unknown".
    EXPECT_EQ (LevelButton::frequencyText (2), "25 frequencies");
    EXPECT_EQ (LevelButton::frequencyText (-1), "Unknown");
}

//==============================================================================
/** A popup over the whole 1043 x 722 screen, on the game's background. */
template <typename Popup>
struct PopupOnScreen
{
    // The popup covers the whole backdrop, just as it covers the game.
    PopupOnScreen()
    {
        backdrop.setBounds (0, 0, 1043, 722);
        popup.setBounds (backdrop.getLocalBounds());
        backdrop.addAndMakeVisible (popup);
    }

    CustomLookAndFeel lookAndFeel;
    ComponentTest::Backdrop backdrop;
    Popup popup;
};

TEST (LevelPopups, IntroductionTextsForTheLevels)
{
    PopupOnScreen<PreLevelTutorial> screen;
    auto& popup = screen.popup;
    auto& backdrop = screen.backdrop;

    // The panel is drawn first, under the labels and the start button.
    EXPECT_EQ (popup.getIndexOfChildComponent (&popup.panel), 0);
    EXPECT_EQ (popup.getIndexOfChildComponent (&popup.frequencyLabel), 6);
    EXPECT_EQ (popup.panel.getBounds(), juce::Rectangle<int> (208, 144, 625, 433));
    EXPECT_EQ (popup.tutorialLabel.getBounds(), juce::Rectangle<int> (258, 192, 525, 361));
    EXPECT_EQ (popup.frequencyLabel.getBounds(), juce::Rectangle<int> (258, 392, 525, 48));
    EXPECT_EQ (popup.startButton.getBounds(), juce::Rectangle<int> (634, 477, 140, 45));

    // The levels come from the built-in journey in memory, not from the file on disk.
    const auto initial = XmlPersistenceInterface::createOriginalLevels();
    auto level = [&initial] (int n) { return LevelAttributes::fromXml (*initial->getChildElement (n)); };
    auto settingsShown = [&popup]
    {
        return popup.sourceLabel.isVisible() && popup.gainLabel.isVisible() && popup.frequencyLabel.isVisible();
    };

    // Level index 0 shows its tutorial text and hides all three settings labels.
    popup.configureForLevel (level (0));
    EXPECT_EQ (popup.titleLabel.getText(), "Level 1");
    EXPECT_TRUE (popup.tutorialLabel.getText().startsWith ("Welcome to the Bandwright Journey."));
    EXPECT_TRUE (popup.tutorialLabel.isVisible());
    EXPECT_FALSE (popup.sourceLabel.isVisible() || popup.gainLabel.isVisible() || popup.frequencyLabel.isVisible());
    ComponentTest::render (backdrop, "level-introduction-tutorial");

    // With a title set, index 14 shows its settings and hides the tutorial.
    auto titled = level (14);
    titled.levelTitle = "White Noise-12db Boost";
    popup.configureForLevel (titled);
    EXPECT_EQ (popup.titleLabel.getText(), "Level 15");
    EXPECT_EQ (popup.sourceLabel.getText(), "Sound source: White Noise");
    EXPECT_EQ (popup.gainLabel.getText(), "Gain settings: 12db Boost");
    EXPECT_TRUE (settingsShown());
    EXPECT_FALSE (popup.tutorialLabel.isVisible());
    ComponentTest::render (backdrop, "level-introduction-settings");

    // Nothing of the level shown before stays on the next one.
    popup.configureForLevel (level (3));
    EXPECT_EQ (popup.titleLabel.getText(), "Level 4");
    EXPECT_EQ (popup.sourceLabel.getText(), "Source: ");
    EXPECT_EQ (popup.gainLabel.getText(), "Gain Settings: ");
    EXPECT_EQ (popup.frequencyLabel.getText(), "Frequency settings: 3 possible frequency choices");
    EXPECT_TRUE (settingsShown());

    popup.configureForLevel (level (11));
    EXPECT_EQ (popup.frequencyLabel.getText(), "Frequency settings: 9 possible frequency choices");

    auto odd = level (11);
    // Frequency level 2 gives 25 choices, while 5 is not a known level and leaves "Frequency
    // Settings: " with nothing after it.
    odd.freqLevel = 2;
    popup.configureForLevel (odd);
    EXPECT_EQ (popup.frequencyLabel.getText(), "Frequency settings: 25 possible frequency choices");
    odd.freqLevel = 5;
    popup.configureForLevel (odd);
    EXPECT_EQ (popup.frequencyLabel.getText(), "Frequency Settings: ");

    // "START LEVEL" hides the popup before it starts the level.
    bool hiddenWhenStarted = false;
    // The callback records visibility at the moment the level would start.
    popup.onStart = [&] { hiddenWhenStarted = ! popup.isVisible(); };
    ComponentTest::click (popup.startButton);
    EXPECT_TRUE (hiddenWhenStarted);
}

TEST (LevelPopups, ReportOfAPassedAndAFailedLevel)
{
    PopupOnScreen<PostLevelReportView> screen;
    auto& report = screen.popup;
    auto& backdrop = screen.backdrop;

    EXPECT_EQ (report.getIndexOfChildComponent (&report.okButton), 4);
    EXPECT_EQ (report.resultLabel.getBounds(), juce::Rectangle<int> (258, 242, 625, 48));

    // Level index 0, passed with 9 of 10, shows "PASS" in the palette's green.
    report.configurePostLevelReport (0, true, 10, 9);
    EXPECT_EQ (report.titleLabel.getText(), "Level 1");
    EXPECT_EQ (report.statisticsLabel.getText(), "Total questions: 10\nCorrect questions: 9");
    EXPECT_EQ (report.resultLabel.getText(), "PASS");
    EXPECT_EQ (report.resultLabel.findColour (juce::Label::textColourId), juce::Colour (Gui::Palette::green));
    ComponentTest::render (backdrop, "level-report-pass");

    // Level index 6, failed with 23 of 30, shows "FAIL" in the palette's incorrect pink.
    report.configurePostLevelReport (6, false, 30, 23);
    EXPECT_EQ (report.titleLabel.getText(), "Level 7");
    EXPECT_EQ (report.statisticsLabel.getText(), "Total questions: 30\nCorrect questions: 23");
    EXPECT_EQ (report.resultLabel.getText(), "FAIL");
    EXPECT_EQ (report.resultLabel.findColour (juce::Label::textColourId), juce::Colour (Gui::Palette::incorrectPink));

    // "OK" returns to the game first, then hides the popup.
    bool visibleWhenContinued = false;
    // The callback records visibility at the moment the game continues.
    report.onContinue = [&] { visibleWhenContinued = report.isVisible(); };
    ComponentTest::click (report.okButton);
    EXPECT_TRUE (visibleWhenContinued);
    EXPECT_FALSE (report.isVisible());
}
} // namespace
