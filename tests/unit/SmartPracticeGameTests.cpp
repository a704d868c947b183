#include "GameTestHelpers.h"

#include "session/QuestionGenerator.h"
#include "session/GameSession.h"
#include "session/SmartPracticeFeed.h"
#include "store/XmlPersistenceInterface.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
using ComponentTest::pumpMessages;

/** The same numbers for every copy: what a fixed random source gives. */
QuestionGenerator::RandomIntSource seededSource (unsigned seed)
{
    auto engine = std::make_shared<std::mt19937> (seed);
    return [engine] (int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int> (0, n - 1) (*engine); };
}

struct SmartGameTest : public ::testing::Test
{
    void SetUp() override { game = ComponentTest::openGameForReturningUser (processor); }
    void TearDown() override { game.reset(); }

    GameSettings& settings() { return processor.gameSettings; }
    GameSession& session() { return game->getSession(); }
    SmartToggle& toggle() { return game->gameSettingsView.smartToggle; }

    /** Three-band answers at 125 Hz: right twice at 12 dB, twice at 9: its boosts stand at 6 dB. */
    static void writeHistoryWith125At6dB()
    {
        auto& store = XmlPersistenceInterface::getInstance();
        for (const float gain : { 12.0f, 12.0f, 9.0f, 9.0f })
            ASSERT_TRUE (store.appendQuestion ({ 125, 125, gain, gain, 2, 2, 0 }));
    }

    void submitAnswer (int frequency)
    {
        auto& panel = game->userInputView;
        const auto& set = settings().frequencyLists[static_cast<size_t> (settings().frequencyLevel)];
        const auto index = std::distance (set.begin(), std::find (set.begin(), set.end(), frequency));
        panel.frequencySlider.setValue (static_cast<double> (index), juce::sendNotificationSync);
        panel.buttonClicked (&panel.submitButton); // SUBMIT RESPONSE
        panel.buttonClicked (&panel.submitButton); // NEXT QUESTION
    }

    /** The voice after a block with no samples: it has taken the latest ramp command. */
    const EqVoice& voiceAfterAnEmptyBlock()
    {
        juce::AudioBuffer<float> empty (2, 0);
        juce::MidiBuffer midi;
        processor.processBlock (empty, midi);
        return processor.getVoice();
    }

    BandwrightAudioProcessor processor;
    std::unique_ptr<Game> game;
};
} // namespace

TEST_F (SmartGameTest, OffDrawsExactlyAsThePlainGenerator)
{
    ASSERT_FALSE (settings().smartPractice);
    writeHistoryWith125At6dB(); // a history SMART would act on
    const auto readsBefore = GameSession::smartPracticeFeed().readCount();

    for (const auto setting : { G12dbBoost, G9dbCut, G12dbBoostCut, G12or6dbBoostCut, G6or3dbBoostCut })
        for (int level = 0; level < 3; ++level)
        {
            settings().gainSetting = setting;
            settings().frequencyLevel = level;
            session().setRandomSource (seededSource (static_cast<unsigned> (setting * 3 + level)));
            auto plainSource = seededSource (static_cast<unsigned> (setting * 3 + level));

            for (int q = 0; q < 30; ++q)
            {
                session().clearBoard();
                session().drawQuestion();
                GameSettings plain;
                plain.gainSetting = setting;
                plain.frequencyLevel = level;
                QuestionGenerator::drawQuestion (plain, plainSource);
                ASSERT_EQ (settings().questionFrequency, plain.questionFrequency) << setting << " " << level << " " << q;
                ASSERT_EQ (settings().questionGain, plain.questionGain) << setting << " " << level << " " << q;
            }
        }

    EXPECT_EQ (GameSession::smartPracticeFeed().readCount(), readsBefore);
}

TEST_F (SmartGameTest, TheSwitchStoresTheChoiceAndFreePlayDrawsFromTheListenersAnswers)
{
    writeHistoryWith125At6dB();
    session().setRandomSource ([] (int) { return 0; }); // the first band: 125 Hz
    settings().correctCount = 3;
    settings().questionCount = 4;

    EXPECT_TRUE (toggle().isVisible());
    EXPECT_EQ (toggle().getBounds(), juce::Rectangle<int> (20, 50, 76, 18));
    EXPECT_TRUE (toggle().getTooltip().contains ("(S)"));
    EXPECT_FALSE (toggle().getToggleState());

    toggle().triggerClick();
    pumpMessages();

    EXPECT_TRUE (settings().smartPractice);
    EXPECT_TRUE (toggle().getToggleState());
    EXPECT_EQ (ComponentTest::preferences().getValue ("smartpractice"), "1");
    EXPECT_EQ (game->scoreLabel.getText(), "0 OF 0 CORRECT"); // a new round, as after any setting
    EXPECT_EQ (settings().questionFrequency, 125);
    EXPECT_EQ (settings().questionGain, 6.0f);   // from 125 Hz's staircase, not the setting's 12 dB
    EXPECT_EQ (settings().responseGain, 6.0f);

    // QUESTION plays the staircase's gain; the answer is judged and recorded as always.
    auto& playback = game->playbackControl;
    playback.buttonClicked (&playback.questionButton);
    EXPECT_EQ (voiceAfterAnEmptyBlock().getTargetGainDb(), 6.0f);
    playback.buttonClicked (&playback.responseButton); // the answer is heard at the same gain
    EXPECT_EQ (voiceAfterAnEmptyBlock().getTargetGainDb(), 6.0f);
    const auto reads = GameSession::smartPracticeFeed().readCount();
    const auto noted = GameSession::smartPracticeFeed().practiceFor (XmlPersistenceInterface::getInstance()).answersNoted();
    submitAnswer (125);
    EXPECT_EQ (game->scoreLabel.getText(), "1 OF 1 CORRECT");
    const auto recorded = XmlPersistenceInterface::getInstance().getQuestions();
    ASSERT_EQ (recorded.size(), 5u);
    EXPECT_EQ (recorded.back().correctGain, 6.0f);
    EXPECT_EQ (recorded.back().userGain, 6.0f);

    // The answer was noted without reading the file; the next draw follows it.
    EXPECT_EQ (GameSession::smartPracticeFeed().readCount(), reads);
    EXPECT_EQ (GameSession::smartPracticeFeed().practiceFor (XmlPersistenceInterface::getInstance()).answersNoted(), noted + 1);
    submitAnswer (125); // two right at 6 dB: down to 4
    EXPECT_EQ (settings().questionGain, 4.0f);

    // S switches it off again, as the click does; the choice is stored.
    ASSERT_TRUE (game->keyPressed (juce::KeyPress ('s')));
    EXPECT_FALSE (settings().smartPractice);
    EXPECT_FALSE (toggle().getToggleState());
    EXPECT_EQ (ComponentTest::preferences().getValue ("smartpractice"), "0");
    EXPECT_EQ (settings().questionGain, 12.0f);
}

TEST_F (SmartGameTest, ALevelAsksItsOwnQuestionsAndHidesTheSwitch)
{
    writeHistoryWith125At6dB();
    settings().smartPractice = true;
    session().setRandomSource ([] (int) { return 0; });

    LevelAttributes level;
    level.levelNumber = 2;
    level.gainSetting = G9dbBoost;
    level.qSetting = Always1;
    level.soundSource = SoundSource::WhiteNoise;
    level.freqLevel = 0;
    session().chooseLevel (level);
    session().startLevel();
    pumpMessages();

    EXPECT_FALSE (toggle().isVisible());
    EXPECT_FALSE (game->keyPressed (juce::KeyPress ('s')));
    EXPECT_TRUE (settings().smartPractice);
    EXPECT_EQ (settings().questionGain, 9.0f);

    session().returnToFreePlay (GameSession::FreePlayReturn::fromJourney);
    EXPECT_TRUE (toggle().isVisible());
    EXPECT_TRUE (toggle().getToggleState());
    session().clearBoard();
    session().drawQuestion();
    EXPECT_EQ (settings().questionGain, 6.0f);
}

TEST_F (SmartGameTest, ThePreferenceIsReadWhenTheFirstScreenIsBuilt)
{
    game.reset();
    ComponentTest::preferences().setValue ("smartpractice", "1");

    BandwrightAudioProcessor fresh;
    auto first = ComponentTest::openGameForReturningUser (fresh);
    EXPECT_TRUE (fresh.gameSettings.smartPractice);
    EXPECT_TRUE (first->gameSettingsView.smartToggle.getToggleState());
    ComponentTest::render (*first, "game-smart-on");

    // A reopened editor keeps what the record holds (here: switched off since, by a project's
    // saved state for instance), whatever the preference says.
    first.reset();
    fresh.gameSettings.smartPractice = false;
    auto reopened = ComponentTest::openGameForReturningUser (fresh);
    EXPECT_FALSE (fresh.gameSettings.smartPractice);
    EXPECT_FALSE (reopened->gameSettingsView.smartToggle.getToggleState());
}
