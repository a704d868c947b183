// The level-match switch on the game screen: its key, its preference, its place, its records.

#include "GameTestHelpers.h"

#include "game/LevelMatchToggle.h"

#include <gtest/gtest.h>

using ComponentTest::preferences;

namespace
{
// Opens the game screen for a returning user over this fixture's own processor. TearDown releases
// the game before the processor it was opened over.
struct LevelMatchGameTest : public ::testing::Test
{
    void SetUp() override { game = ComponentTest::openGameForReturningUser (processor); }
    void TearDown() override { game.reset(); }

    BandwrightAudioProcessor processor;
    std::unique_ptr<Game> game;
};
} // namespace

TEST_F (LevelMatchGameTest, KeyAndClickSwitchItAndThePreferenceRemembersIt)
{
    auto& toggle = game->levelMatchToggle;
    EXPECT_TRUE (toggle.isVisible());
    EXPECT_FALSE (toggle.getToggleState()); // off unless the user turned it on
    EXPECT_FALSE (processor.gameSettings.levelMatch.load());
    EXPECT_TRUE (toggle.getTooltip().endsWith ("(L)")) << toggle.getTooltip();
    ComponentTest::render (*game, "level_match_off");

    // keyPressed returns true when it takes the key. 'l' turns the switch on, sets the processor's
    // flag and writes "1" under "levelmatch" in the preferences.
    EXPECT_TRUE (game->keyPressed (juce::KeyPress ('l')));
    EXPECT_TRUE (toggle.getToggleState());
    EXPECT_TRUE (processor.gameSettings.levelMatch.load());
    EXPECT_EQ (preferences().getValue ("levelmatch"), "1");
    ComponentTest::render (*game, "level_match_on");

    ComponentTest::click (toggle);
    EXPECT_FALSE (processor.gameSettings.levelMatch.load());
    EXPECT_EQ (preferences().getValue ("levelmatch"), "0");

    // A new instance starts as the user left it.
    std::unique_ptr<juce::AudioProcessor> before (createPluginFilter());
    // The new instance reads the stored preference: off after the click. After the uppercase 'L'
    // another new instance reads on, so both letter cases toggle.
    EXPECT_FALSE (dynamic_cast<BandwrightAudioProcessor&> (*before).gameSettings.levelMatch.load());
    EXPECT_TRUE (game->keyPressed (juce::KeyPress ('L')));
    std::unique_ptr<juce::AudioProcessor> after (createPluginFilter());
    EXPECT_TRUE (dynamic_cast<BandwrightAudioProcessor&> (*after).gameSettings.levelMatch.load());

    // A reopened screen shows the instance's own setting.
    game.reset();
    // The reopened toggle shows the processor's flag, still on from the 'L' press.
    game = ComponentTest::openGameForReturningUser (processor);
    EXPECT_TRUE (game->levelMatchToggle.getToggleState());

    // Host shortcuts stay the host's.
    EXPECT_FALSE (game->keyPressed (juce::KeyPress ('l', juce::ModifierKeys::ctrlModifier, 0)));
    // With Ctrl held the key is not taken, and the setting stays on.
    EXPECT_TRUE (processor.gameSettings.levelMatch.load());
}

TEST_F (LevelMatchGameTest, SitsInFreeSpaceAndMovesNothing)
{
    const auto bounds = game->levelMatchToggle.getBounds();
    EXPECT_TRUE (game->getLocalBounds().contains (bounds));
    // No other child may overlap the toggle, except children whose bounds equal the whole screen.
    for (auto* child : game->getChildren())
    {
        // The background and the covers that span the whole game lie under or over everything.
        if (child == &game->levelMatchToggle || child->getBounds() == game->getLocalBounds())
            continue;
        EXPECT_FALSE (child->getBounds().intersects (bounds)) << typeid (*child).name() << " " << child->getBounds().toString();
    }
    // The screen's own elements keep their places.
    EXPECT_EQ (game->sessionTimer.getBounds(), juce::Rectangle<int> (648, 200, 180, 180));
    EXPECT_EQ (game->userInputView.getBounds(), juce::Rectangle<int> (200, 432, 630, 190));
    EXPECT_EQ (game->playbackControl.getBounds(), juce::Rectangle<int> (220, 160, 320, 240));
}

TEST_F (LevelMatchGameTest, AnswersHeardLevelMatchedAreMarkedInTheRecord)
{
    // Reloads the questions file on every call, so each check sees what the submits so far have
    // written.
    auto questions = [] { return XmlPersistenceInterface::getInstance().getQuestionsFile().loadFileAsString(); };

    // submit(true) records an answer with level match off and submit(false) moves on. Then 'l'
    // turns the switch on before the second answer.
    game->getSession().submit (true);
    EXPECT_TRUE (questions().contains ("<Question ")) << questions();
    EXPECT_FALSE (questions().contains ("LevelMatch")) << "absent when off, as every earlier version wrote it";

    game->getSession().submit (false);
    game->keyPressed (juce::KeyPress ('l'));
    game->getSession().submit (true);
    // The first LevelMatch attribute is also the last, so only the second record carries it.
    EXPECT_EQ (questions().indexOf ("LevelMatch=\"1\""), questions().lastIndexOf ("LevelMatch")) << questions();
    EXPECT_TRUE (questions().contains ("LevelMatch=\"1\""));

    // Read back, the record without the attribute comes out false.
    const auto read = XmlPersistenceInterface::getInstance().getQuestions();
    ASSERT_EQ (read.size(), 2u);
    EXPECT_FALSE (read[0].levelMatch);
    EXPECT_TRUE (read[1].levelMatch);
}
