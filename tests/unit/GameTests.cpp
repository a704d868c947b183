/*
 * Google Test suite that drives the game screen through its own controls and keyboard, the way a
 * user would. It checks the layout, the playback state, the filter voice's ramp targets, the score
 * text, and the XML written for questions and sessions. A fixture builds one processor and one
 * Game per test over emptied questions and sessions files. Helpers move sliders with synchronous
 * notifications, call button listeners directly, and run an empty audio block so the voice takes
 * the latest ramp command without time passing. Timers are never left to fire: tests call gameTick
 * and countdownTick by hand, so every count and label is exact.
 */
#include "GameTestHelpers.h"

#include "game/Game.h"
#include "plugin/PluginEditor.h"
#include "audio/PluginProcessor.h"
#include "store/XmlPersistenceInterface.h"
#include "store/LevelAttributes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include "ui/Palette.h"

namespace
{
using ComponentTest::pumpMessages;

/** A processor and its game screen over the process's test HOME, with empty progress logs. */
struct GameTest : public ::testing::Test
{
    // The helper deletes the questions and sessions files before the Game is built, so every test
    // reads logs that hold only what it wrote itself. It also prepares the processor at 48 kHz
    // with 512-sample blocks.
    void SetUp() override { game = ComponentTest::openGameForReturningUser (processor); }

    // Destroys the Game inside the test's teardown. A test that already reset it leaves a null
    // pointer here, which reset accepts.
    void TearDown() override { game.reset(); }

    GameSettings& settings() { return processor.gameSettings; }
    GameSession& session() { return game->getSession(); }
    UserInputView& panel() { return game->userInputView; }
    PlaybackControl& playback() { return game->playbackControl; }

    // frequencyLevel indexes frequencyLists. For example, choosing item 2 of the frequency menu
    // gives frequencyLevel 1, as ReturnToFreePlayVariants checks.
    const std::vector<int>& currentSet() { return settings().frequencyLists[static_cast<size_t> (settings().frequencyLevel)]; }

    // Slider positions are indices into the current set, not frequencies. A frequency missing from
    // the set yields the set's size, one past the last position.
    int indexOf (int frequency)
    {
        const auto& set = currentSet();
        return static_cast<int> (std::distance (set.begin(), std::find (set.begin(), set.end(), frequency)));
    }

    /** Moves the frequency slider as a drag does: the panel hears it at once. */
    void dialFrequency (int frequency) { panel().frequencySlider.setValue (indexOf (frequency), juce::sendNotificationSync); }

    // Calls the listener directly, with no mouse involved. The same button alternates between
    // SUBMIT RESPONSE and NEXT QUESTION, so two calls answer one question and then move on.
    void pressSubmit() { panel().buttonClicked (&panel().submitButton); }
    // Presses a playback button through its panel's listener, as pressSubmit does for the submit
    // button.
    void press (PlaybackStateButton& b) { playback().buttonClicked (&b); }

    /** The voice after a block with no samples, as hosts send: it has taken the latest ramp
        command, and no time has passed. */
    const EqVoice& voiceAfterAnEmptyBlock()
    {
        // With zero samples the processor takes queued commands but advances no ramp. Callers
        // therefore compare target values (getTargetGainDb, getTargetFrequency), not current ones.
        juce::AudioBuffer<float> empty (2, 0);
        juce::MidiBuffer midi;
        processor.processBlock (empty, midi);
        return processor.getVoice();
    }

    /** The fade runs on display refreshes, which a component off screen never gets: end it. */
    void finishVerdictFade()
    {
        // Updating each animator with a time 10 s ahead moves any running fade past its end.
        for (auto* fade : { &panel().submitButton.correctAnimator, &panel().submitButton.incorrectAnimator })
            fade->update (juce::Time::getMillisecondCounterHiRes() + 10000.0);
    }

    // In the gain menu the ids run one above the enum values: choosing G6dbBoostCut + 1 sets
    // gainSetting to G6dbBoostCut. A selected id of 0 is the placeholder the menus show after a
    // return to free play.
    void choose (juce::ComboBox& menu, int id) { menu.setSelectedId (id, juce::sendNotificationSync); }

    // Returns null for a missing or unparsable file, so callers assert non-null before reading
    // children.
    static std::unique_ptr<juce::XmlElement> readXml (const juce::File& f) { return juce::XmlDocument::parse (f); }

    // Reads the accumulated practice seconds, defaulting to 0 when the key is absent. Tests
    // compare differences, so whatever total earlier tests left does not matter.
    static int totalTime()
    {
        return XmlPersistenceInterface::getInstance().properties.getUserSettings()->getIntValue ("totaltime", 0);
    }

    // Matches the label's exact text against the frequency. It returns null when no label shows
    // that frequency, and tests assert against that before dereferencing.
    juce::Label* frequencyLabel (int frequency)
    {
        for (auto* label : panel().frequencyLabels)
            if (label->getText() == juce::String (frequency))
                return label;
        return nullptr;
    }

    // The Game is constructed over this processor, so the processor is declared before it.
    BandwrightAudioProcessor processor;
    std::unique_ptr<Game> game;
};

/** Three idle ticks, then the interaction: the idle count left. */
int idleAfter (GameSession& session, const std::function<void()>& interact)
{
    // Three ticks bring the idle count to 3 before the interaction. A result of 0 then shows the
    // interaction reset the count; a result of 3 shows it did not.
    for (int i = 0; i < 3; ++i)
        session.gameTick();
    interact();
    return session.getIdleTicks();
}

/** A click on a child as the editor hears it: its mouse listener covers every child. */
void clickAsTheEditorHearsIt (juce::Component& editor, juce::Component& target)
{
    const auto now = juce::Time::getCurrentTime();
    // The target is both the event's component and its originator, with the current time as event
    // and mouse-down time and one click.
    const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), {}, {},
                                  juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &target, &target, now, {}, now, 1, false);
    // Converting to editor-relative coordinates and calling mouseDown directly delivers the click
    // with no window or real mouse.
    editor.mouseDown (click.getEventRelativeTo (&editor));
}

juce::File logFile()
{
    // Returns an empty File when the current logger is not a FileLogger; the test's existsAsFile
    // assertion then fails.
    if (auto* logger = dynamic_cast<juce::FileLogger*> (juce::Logger::getCurrentLogger()))
        return logger->getLogFile();
    return {};
}
} // namespace

TEST_F (GameTest, FreshScreenLayoutAndTexts)
{
    // Matches the editor's size, as EditorHoldsOneGameAndReopensFresh checks. Right-anchored
    // children are placed from w: the session timer's x is 1043 - 395 = 648, and the version label
    // spans x 863 to 1043.
    const int w = 1043, h = 722;
    struct Expected { juce::Component* child; juce::Rectangle<int> bounds; };
    const Expected layout[] = {
        { &game->background,       { 0, 0, w, h } },
        { &game->playbackControl,  { 220, 160, 320, 240 } },
        { &game->meter,            { 555, 200, 22, 175 } },
        { &game->gameSettingsView, { 10, 90, 610, 70 } },
        { &game->userInputView,    { 200, h - 290, 630, 190 } },
        { &game->sessionTimer,     { w - 395, 200, 180, 180 } },
        { &game->scoreLabel,       { w - 365, 225, 150, 100 } },
        { &game->journeyButton,    { w - 390, 100, 170, 40 } },
        { &game->profileButton,    { w - 190, 100, 170, 40 } },
        { &game->versionLabel,     { w - 180, h - 40, 180, 30 } },
    };
    // Each child is checked for bounds, parent and visibility. Streaming its name identifies which
    // child failed.
    for (const auto& e : layout)
    {
        EXPECT_EQ (e.child->getBounds(), e.bounds) << e.child->getName();
        EXPECT_EQ (e.child->getParentComponent(), game.get());
        EXPECT_TRUE (e.child->isVisible());
    }

    // The background is behind everything, the version label on top of everything.
    EXPECT_EQ (game->getChildComponent (0), &game->background);
    EXPECT_EQ (game->getChildComponent (game->getNumChildComponents() - 1), &game->versionLabel);
    // The game's own look-and-feel is installed as the process default.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &game->lookAndFeel);

    EXPECT_EQ (game->scoreLabel.getText(), "0 OF 0 CORRECT");
    EXPECT_EQ (game->scoreLabel.findColour (juce::Label::textColourId), juce::Colour (Gui::Palette::accentYellow));
    // 12 px, not 18: at 18 px the score ran into the dial's ring (see ScoreInsideTheDial).
    EXPECT_EQ (game->scoreLabel.getFont().getHeight(), Game::scoreFontHeight);
    EXPECT_EQ (game->versionLabel.getText(), "V " + TestSupport::projectVersion());
    EXPECT_EQ (game->versionLabel.findColour (juce::Label::textColourId), juce::Colour (Gui::Palette::textTeal));
    EXPECT_EQ (game->versionLabel.getFont().getHeight(), 16.0f);
    EXPECT_EQ (game->sessionTimer.timeLabel.getText(), "05:00");
    EXPECT_EQ (game->journeyButton.text, "JOURNEY");
    EXPECT_EQ (game->profileButton.text, "MY PROFILE");

    // Both timers run from the start; the board is cleared with a question drawn from the set.
    EXPECT_TRUE (session().isGameTimerRunning());
    // One game tick stands for 5 s and one countdown tick for 1 s. CountdownAndGameTimerRules
    // counts in those units.
    EXPECT_EQ (session().getGameTimerInterval(), 5000);
    EXPECT_TRUE (session().isCountdownRunning());
    EXPECT_EQ (session().getCountdownInterval(), 1000);
    EXPECT_TRUE (playback().bypassButton.isSelected);
    EXPECT_FALSE (playback().questionButton.isSelected);
    EXPECT_FALSE (playback().responseButton.isSelected);
    EXPECT_EQ (settings().currentPlaybackState, bypass);
    // The response starts at the set's lowest frequency, slider position 0, while the question is
    // any member of the set.
    EXPECT_EQ (settings().responseFrequency, currentSet().front());
    EXPECT_NE (std::find (currentSet().begin(), currentSet().end(), settings().questionFrequency), currentSet().end());
    // In bypass the voice's target gain is 0 dB, so the filter does nothing.
    EXPECT_EQ (voiceAfterAnEmptyBlock().getTargetGainDb(), 0.0f);

    // Building the screen prepared the store.
    EXPECT_TRUE (XmlPersistenceInterface::getInstance().getLevelsFile().existsAsFile());
}

TEST_F (GameTest, ConstructionAndDestructionAreLogged)
{
    // The version line must be followed directly by "Game Constructor". Both newline forms are
    // accepted, since line endings in the log depend on the platform.
    const auto file = logFile();
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (file.loadFileAsString().contains (TestSupport::projectVersion() + "\nGame Constructor")
                 || file.loadFileAsString().contains (TestSupport::projectVersion() + "\r\nGame Constructor"));

    // Destroying the Game is what writes its final log line.
    game.reset();
    // trimEnd drops the trailing newline, so the last array element is the destructor's line
    // rather than an empty string.
    const auto lines = juce::StringArray::fromLines (file.loadFileAsString().trimEnd());
    EXPECT_EQ (lines[lines.size() - 1], "~Game() deconstructor");
}

TEST_F (GameTest, OneFreePlayRoundThroughTheComponents)
{
    // QUESTION: the filter ramps towards the hidden question.
    press (playback().questionButton);
    // QUESTION lights only its own button; the voice targets the question's gain and frequency.
    EXPECT_EQ (settings().currentPlaybackState, question);
    EXPECT_TRUE (playback().questionButton.isSelected);
    EXPECT_FALSE (playback().bypassButton.isSelected);
    EXPECT_EQ (voiceAfterAnEmptyBlock().getTargetGainDb(), settings().questionGain);
    EXPECT_EQ (voiceAfterAnEmptyBlock().getTargetFrequency(), static_cast<float> (settings().questionFrequency));

    // Dial the right answer and submit.
    const auto asked = settings().questionFrequency;
    // Dialling moves the slider to the frequency's index, and the panel copies it into
    // responseFrequency at once.
    dialFrequency (asked);
    EXPECT_EQ (settings().responseFrequency, asked);
    // The first press judges the answer: the score counts it, and the asked frequency's label
    // turns green.
    pressSubmit();

    EXPECT_EQ (game->scoreLabel.getText(), "1 OF 1 CORRECT");
    EXPECT_EQ (panel().submitButton.text, "CORRECT!");
    EXPECT_TRUE (panel().frequencyMarkerShown);
    auto* label = frequencyLabel (asked);
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (Gui::Palette::green));
    // The marker sits 8 px up and left of the label's top-left corner. A label at (300, 120) puts
    // it at (292, 112).
    EXPECT_EQ (panel().frequencyMarker.getPosition(), (label->getPosition() - juce::Point<int> (8, 8)).toFloat());

    // Each answered question appends one Question element. The attributes appear in a fixed order,
    // and the gains are "12.0" under the default gain setting.
    auto questions = readXml (XmlPersistenceInterface::getInstance().getQuestionsFile());
    ASSERT_NE (questions, nullptr);
    ASSERT_EQ (questions->getNumChildElements(), 1);
    const auto* record = questions->getChildElement (0);
    EXPECT_EQ (record->getTagName(), "Question");
    const juce::StringArray names { "CorrectFreq", "UserFreq", "CorrectGain", "UserGain", "CorrectQ", "UserQ", "FreqLevel" };
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ (record->getAttributeName (i), names[i]);
    EXPECT_EQ (record->getStringAttribute ("CorrectFreq"), juce::String (asked));
    EXPECT_EQ (record->getStringAttribute ("UserFreq"), juce::String (asked));
    EXPECT_EQ (record->getStringAttribute ("CorrectGain"), "12.0");
    EXPECT_EQ (record->getStringAttribute ("UserGain"), "12.0");
    EXPECT_EQ (record->getStringAttribute ("CorrectQ"), "2");
    EXPECT_EQ (record->getStringAttribute ("FreqLevel"), "0");

    // NEXT QUESTION: back to bypass with the board cleared and a question from the set.
    pressSubmit();
    EXPECT_EQ (settings().currentPlaybackState, bypass);
    EXPECT_TRUE (playback().bypassButton.isSelected);
    EXPECT_FALSE (playback().questionButton.isSelected);
    EXPECT_EQ (voiceAfterAnEmptyBlock().getTargetGainDb(), 0.0f);
    EXPECT_FALSE (panel().frequencyMarkerShown);
    EXPECT_EQ (panel().submitButton.text, "SUBMIT RESPONSE");
    EXPECT_EQ (settings().responseFrequency, currentSet().front());
    EXPECT_NE (std::find (currentSet().begin(), currentSet().end(), settings().questionFrequency), currentSet().end());
    EXPECT_EQ (game->scoreLabel.getText(), "1 OF 1 CORRECT");

    // A wrong answer counts too.
    const auto wrong = settings().questionFrequency == 125 ? 8000 : 125;
    dialFrequency (wrong);
    pressSubmit();
    EXPECT_EQ (game->scoreLabel.getText(), "1 OF 2 CORRECT");
    EXPECT_EQ (panel().submitButton.text, "X INCORRECT! X");
    ASSERT_NE (frequencyLabel (settings().questionFrequency), nullptr);
    // The right answer's label turns green while the wrong pick keeps the normal teal.
    EXPECT_EQ (frequencyLabel (settings().questionFrequency)->findColour (juce::Label::textColourId), juce::Colour (Gui::Palette::green));
    EXPECT_EQ (frequencyLabel (wrong)->findColour (juce::Label::textColourId), juce::Colour (Gui::Palette::textTeal));
    // Moves on so the settings change below starts from a cleared board.
    pressSubmit();

    // A new setting starts the count from zero.
    choose (game->gameSettingsView.gainMenu, G6dbBoostCut + 1);
    EXPECT_EQ (settings().gainSetting, G6dbBoostCut);
    EXPECT_EQ (game->scoreLabel.getText(), "0 OF 0 CORRECT");
    EXPECT_EQ (settings().correctCount, 0);
    EXPECT_EQ (settings().questionCount, 0);
    EXPECT_TRUE (panel().gainSliderShown);
    EXPECT_EQ (settings().responseGain, 0.0f);
    EXPECT_EQ (std::abs (settings().questionGain), 6.0f);

    // Resetting the score leaves the log alone: both earlier records remain, the second holding
    // the wrong pick.
    questions = readXml (XmlPersistenceInterface::getInstance().getQuestionsFile());
    ASSERT_NE (questions, nullptr);
    EXPECT_EQ (questions->getNumChildElements(), 2);
    EXPECT_EQ (questions->getChildElement (1)->getStringAttribute ("UserFreq"), juce::String (wrong));
}

TEST_F (GameTest, GainAndQAreJudgedAndMarkedOnThePanel)
{
    // The gain is ±6 dB and qMenu id 3 is chosen. Pumping messages lets the deferred notifications
    // show both sliders.
    choose (game->gameSettingsView.gainMenu, G6dbBoostCut + 1);
    choose (game->gameSettingsView.qMenu, 3);
    pumpMessages (40);
    ASSERT_TRUE (panel().gainSliderShown);
    ASSERT_TRUE (panel().qSliderShown);

    // Each case overwrites the question with 1000 Hz at -6 dB, so the verdict does not depend on
    // the drawn question. Gain position 0 is -6, 1 is 0 dB and 2 is a boost; Q position 1 is right
    // and 0 is a Q of 1.
    struct Case { const char* what; int frequency; int gainPosition; int qPosition; bool correct; };
    const Case cases[] = {
        { "all right",            1000, 0, 1, true },
        { "boost for a cut",      1000, 2, 1, false },
        { "0 dB",                 1000, 1, 1, false },
        { "Q of 1",               1000, 0, 0, false },
        { "neighbouring band",    8000, 0, 1, false },
    };
    int answered = 0, right = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        settings().questionFrequency = 1000;
        settings().questionGain = -6.0f;
        dialFrequency (c.frequency);
        panel().gainSlider.setValue (c.gainPosition, juce::sendNotificationSync);
        panel().qSlider.setValue (c.qPosition, juce::sendNotificationSync);
        pressSubmit();

        ++answered;
        // Keeps a running tally. After the first two cases the label must read "1 OF 2 CORRECT".
        right += c.correct ? 1 : 0;
        EXPECT_EQ (panel().submitButton.text, c.correct ? "CORRECT!" : "X INCORRECT! X");
        EXPECT_EQ (game->scoreLabel.getText(), juce::String (right) + " OF " + juce::String (answered) + " CORRECT");

        // The right gain's label ("-6", the lowest) is ringed.
        EXPECT_TRUE (panel().gainMarkerShown);
        // gainLabels[0] is the lowest gain, -6 dB, which is the right gain in every case here.
        auto* minusSix = panel().gainLabels[0];
        ASSERT_NE (minusSix, nullptr);
        EXPECT_EQ (minusSix->getText(), "-6");
        // The gain marker sits 8 px above and left of the "-6" label, with a fixed size of 46 by
        // 26.
        EXPECT_EQ (panel().gainMarker, juce::Rectangle<float> (static_cast<float> (minusSix->getX() - 8),
                                                               static_cast<float> (minusSix->getY() - 8), 46.0f, 26.0f));
        // Moves on so the next case answers a new question.
        pressSubmit(); // next question
    }
}

TEST_F (GameTest, PlaybackPauseAndSourceHandlers)
{
    // In RESPONSE the filter follows the dial; elsewhere it does not. The test plays the host.
    const auto playAudio = [this]
    {
        // Thirty blocks of 512 samples are 15,360 samples, 0.32 s at 48 kHz. That is long enough
        // for ramps to finish, so current values rather than targets are compared.
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        for (int b = 0; b < 30; ++b) // 0.32 s: every ramp has finished
            processor.processBlock (buffer, midi);
    };
    const auto& voice = processor.getVoice();
    press (playback().responseButton);
    // In RESPONSE the voice follows the dial to 8000 Hz at the response gain.
    dialFrequency (8000);
    playAudio();
    EXPECT_EQ (voice.getFrequency(), 8000.0f);
    EXPECT_EQ (voice.getGainDb(), settings().responseGain);

    press (playback().questionButton);
    // In QUESTION the dial is ignored: the voice stays on the question's frequency and gain.
    dialFrequency (125);
    playAudio();
    EXPECT_EQ (voice.getFrequency(), static_cast<float> (settings().questionFrequency));
    EXPECT_EQ (voice.getGainDb(), settings().questionGain);

    press (playback().bypassButton);
    playAudio();
    // In bypass the gain settles at 0 dB.
    EXPECT_EQ (voice.getGainDb(), 0.0f);

    // A recording: pause halts the transport and resume continues it.
    juce::AudioBuffer<float> tone (2, 48000);
    for (int i = 0; i < tone.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            tone.setSample (ch, i, 0.25f * std::sin (0.05f * static_cast<float> (i)));
    ASSERT_TRUE (TestSupport::writeWav (BandwrightAudioProcessor::getRecordingFile (SoundSource::DrumsBasicSM57), tone, 48000.0));

    // Pausing before the menu change shows that selecting a source clears the pause and starts the
    // recording.
    settings().isPaused = true;
    choose (game->gameSettingsView.sourceMenu, 16); // drums ▸ Basic ▸ Dynamic - SM57
    EXPECT_EQ (settings().soundSource.load(), SoundSource::DrumsBasicSM57);
    EXPECT_FALSE (settings().isPaused.load());
    EXPECT_TRUE (processor.isRecordingPlaying());
    EXPECT_TRUE (playback().pauseButton.isVisible());

    // The pause button toggles the transport and its own text, PAUSE then RESUME then back.
    press (playback().pauseButton);
    EXPECT_TRUE (settings().isPaused.load());
    EXPECT_FALSE (processor.isRecordingPlaying());
    EXPECT_EQ (playback().pauseButton.getButtonText(), "RESUME");
    press (playback().pauseButton);
    EXPECT_FALSE (settings().isPaused.load());
    EXPECT_TRUE (processor.isRecordingPlaying());

    // White noise pauses on the audio thread: the transport is left alone.
    choose (game->gameSettingsView.sourceMenu, 2);
    EXPECT_EQ (settings().soundSource.load(), SoundSource::WhiteNoise);
    // For white noise, setPaused only sets the flag. Selecting the source again clears it and
    // restores the button text.
    session().setPaused (true);
    EXPECT_TRUE (settings().isPaused.load());
    session().selectSource (SoundSource::WhiteNoise);
    EXPECT_FALSE (settings().isPaused.load());
    EXPECT_EQ (playback().pauseButton.getButtonText(), "PAUSE");

    // Pass-through has nothing to pause: the button goes.
    choose (game->gameSettingsView.sourceMenu, 1);
    EXPECT_FALSE (playback().pauseButton.isVisible());
}

TEST_F (GameTest, CountdownAndGameTimerRules)
{
    auto& store = XmlPersistenceInterface::getInstance();
    auto& timer = game->sessionTimer;

    // Practice accrues for 25 s after the last interaction, then stops.
    const auto before = totalTime();
    // Practice counts only 25 s of ticks after an interaction. Eight 5-second ticks add 25 s (five
    // ticks) while the idle count reaches 8; after a new interaction, one tick adds 5 more, giving
    // 30.
    session().noteInteraction();
    for (int i = 0; i < 8; ++i)
        session().gameTick();
    EXPECT_EQ (totalTime() - before, 25);
    EXPECT_EQ (session().getIdleTicks(), 8);
    session().noteInteraction();
    EXPECT_EQ (session().getIdleTicks(), 0);
    session().gameTick();
    EXPECT_EQ (totalTime() - before, 30);

    // The countdown: "MM:SS", a second a tick, the session written one tick after "00:00".
    struct Label { int ticks; const char* text; };
    // The countdown starts at 300 s. After 1 tick it reads 04:59; after 108 ticks 192 s, shown as
    // 03:12; after 241 ticks 00:59; after 300 ticks 00:00.
    const Label labels[] = { { 1, "04:59" }, { 108, "03:12" }, { 241, "00:59" }, { 300, "00:00" } };
    int ticked = 0;
    for (const auto& l : labels)
    {
        // ticked carries over between rows, so each row adds only the difference to its count.
        for (; ticked < l.ticks; ++ticked)
            session().countdownTick();
        EXPECT_EQ (timer.timeLabel.getText(), l.text);
    }
    // Reaching 00:00 writes nothing yet.
    EXPECT_FALSE (store.getSessionsFile().existsAsFile());

    // The game timer reaches 300 s about now, but in free play the countdown is the session clock.
    for (int i = 0; i < 51; ++i)
        session().gameTick();
    ASSERT_EQ (session().getElapsedSessionSeconds(), 300);
    EXPECT_FALSE (store.getSessionsFile().existsAsFile());

    // The countdown tick after 00:00 stops the countdown. It writes one session, marked free play
    // by journeyLevel -1, with 300 s played and today's date.
    session().countdownTick();
    EXPECT_FALSE (session().isCountdownRunning());
    EXPECT_EQ (timer.timeLabel.getText(), "00:00");
    auto sessions = store.getSessions();
    ASSERT_EQ (sessions.size(), 1u);
    EXPECT_EQ (sessions[0].journeyLevel, -1);
    EXPECT_EQ (sessions[0].timePlayedSeconds, 300);
    EXPECT_EQ (sessions[0].datePlayed, Utils::getMyFormatCurrentDate());

    // During a journey level (countdown stopped) the game timer's count closes the session,
    // exactly once per count from zero.
    settings().journeyLevel = 3;
    session().setElapsedSessionSeconds (0);
    for (int i = 0; i < 120; ++i)
        session().gameTick();
    sessions = store.getSessions();
    ASSERT_EQ (sessions.size(), 2u);
    EXPECT_EQ (sessions[1].journeyLevel, 3);
    EXPECT_EQ (sessions[1].timePlayedSeconds, 300);

    // Session records keep a fixed attribute order: level, then date, then seconds played.
    const auto xml = readXml (store.getSessionsFile());
    ASSERT_NE (xml, nullptr);
    const auto* record = xml->getChildElement (1);
    EXPECT_EQ (record->getAttributeName (0), "JourneyLevel");
    EXPECT_EQ (record->getAttributeName (1), "DatePlayed");
    EXPECT_EQ (record->getAttributeName (2), "TimePlayedSeconds");
}

TEST_F (GameTest, ReturnToFreePlayVariants)
{
    using Return = GameSession::FreePlayReturn;
    // fromProfile keeps the countdown, the level and the BACK button while hiding the profile
    // button. The other two cases return to the JOURNEY label with level -1, and afterLevel also
    // empties the countdown.
    struct Case { const char* what; Return from; int remainingAfter; int journeyLevelAfter; const char* journeyText; };
    const Case cases[] = {
        { "from the profile screen", Return::fromProfile, 192, 4, "BACK" },
        { "from the journey screen", Return::fromJourney, 192, -1, "JOURNEY" },
        { "after a level's report",  Return::afterLevel,  0,   -1, "JOURNEY" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Leave the screen as a journey level or another page would.
        choose (game->gameSettingsView.frequencyMenu, 2);
        choose (game->gameSettingsView.gainMenu, G12or6dbCut + 1);
        choose (game->gameSettingsView.sourceMenu, 2);
        settings().journeyLevel = 4;
        settings().isPaused = true;
        // Nine ticks leave a nonzero idle count, so the reset to 0 after the return is visible.
        for (int i = 0; i < 9; ++i)
            session().gameTick();
        settings().correctCount = 3;
        settings().questionCount = 5;
        game->journeyButton.text = "BACK";
        game->profileButton.setVisible (false);
        session().stopGameTimer();
        session().stopCountdown();
        session().setCountdownSeconds (192);
        playback().pauseButton.setButtonText ("RESUME");

        // Every case restarts both timers, resets the score and idle count, and switches to
        // pass-through, unpaused, with the pause button hidden.
        session().returnToFreePlay (c.from);

        EXPECT_EQ (game->journeyButton.text, c.journeyText);
        EXPECT_EQ (game->profileButton.isVisible(), c.from != Return::fromProfile);
        EXPECT_EQ (settings().journeyLevel, c.journeyLevelAfter);
        EXPECT_EQ (session().getCountdownSeconds(), c.remainingAfter);
        EXPECT_EQ (game->sessionTimer.timeLabel.getText(), SessionTimer::formatTime (c.remainingAfter));
        EXPECT_TRUE (session().isCountdownRunning());
        EXPECT_TRUE (session().isGameTimerRunning());
        EXPECT_EQ (session().getIdleTicks(), 0);

        EXPECT_EQ (settings().soundSource.load(), SoundSource::PassThrough);
        EXPECT_FALSE (settings().isPaused.load());
        EXPECT_EQ (playback().pauseButton.getButtonText(), "PAUSE");
        EXPECT_FALSE (playback().pauseButton.isVisible());
        EXPECT_EQ (game->scoreLabel.getText(), "0 OF 0 CORRECT");
        EXPECT_EQ (settings().questionCount, 0);

        // The settings stay; the menus show their placeholders.
        EXPECT_EQ (settings().frequencyLevel, 1);
        EXPECT_EQ (settings().gainSetting, G12or6dbCut);
        // Each settings menu shows its placeholder, id 0, although its setting is kept.
        for (auto* menu : game->gameSettingsView.menus())
            EXPECT_EQ (menu->getSelectedId(), 0) << menu->getName();
        EXPECT_EQ (settings().responseGain, -12.0f);
        EXPECT_TRUE (playback().bypassButton.isSelected);
        EXPECT_EQ (settings().currentPlaybackState, bypass);
    }
}

TEST_F (GameTest, EditorHoldsOneGameAndReopensFresh)
{
    // Drops the fixture's Game so only the editor's exists. gainSetting is set before either
    // editor is built.
    game.reset();
    settings().gainSetting = G9dbCut;

    for (int round = 0; round < 2; ++round)
    {
        // Set every round so the reset to 0.8 is seen on both openings.
        settings().outputGain = 0.3f;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), 1043);
        EXPECT_EQ (editor->getHeight(), 722);
        // On the test display (1280 x 1024) the first window opens at 100 %; it can be resized.
        EXPECT_TRUE (editor->isResizable());
        // The editor owns its Game, which fills the editor's bounds. Each opening starts a fresh
        // countdown at 05:00.
        auto& screen = dynamic_cast<BandwrightAudioProcessorEditor&> (*editor).getGame();
        EXPECT_EQ (screen.getBounds(), editor->getLocalBounds());
        EXPECT_EQ (screen.sessionTimer.timeLabel.getText(), "05:00");
        // Delivers the new Game's deferred start-up notifications before the settings are read.
        pumpMessages (60);

        // The settings and counters belong to the processor; the output level resets to 0.8.
        EXPECT_EQ (settings().gainSetting, G9dbCut);
        // The gain setting lives in the processor, so it survives both editors; -9 dB follows from
        // G9dbCut.
        EXPECT_EQ (settings().questionGain, -9.0f);
        EXPECT_FLOAT_EQ (settings().outputGain.load(), 0.8f);
    }
}

TEST_F (GameTest, ScreenshotsForReview)
{
    // Each picture from the helper must come out at the editor's full size.
    const auto rendered = [this] (const juce::String& name)
    {
        const auto image = ComponentTest::render (*game, name);
        EXPECT_EQ (image.getWidth(), 1043);
        EXPECT_EQ (image.getHeight(), 722);
        return image;
    };

    rendered ("game-fresh");

    press (playback().questionButton);
    dialFrequency (settings().questionFrequency);
    pressSubmit();
    rendered ("game-correct");
    // Ending the fade before NEXT QUESTION leaves the button settled before the next press.
    finishVerdictFade();
    pressSubmit();

    // Again 125 Hz unless that is the question, then 8000 Hz, so the answer is wrong.
    dialFrequency (settings().questionFrequency == 125 ? 8000 : 125);
    pressSubmit();
    rendered ("game-incorrect");
    finishVerdictFade();
    pressSubmit();

    // Frequency id 2 with a ±12/±6 dB gain and Q; then id 3, where 2500 Hz must be in the set for
    // the dial to reach it.
    choose (game->gameSettingsView.frequencyMenu, 2);
    choose (game->gameSettingsView.gainMenu, G12or6dbBoostCut + 1);
    choose (game->gameSettingsView.qMenu, 3);
    pumpMessages (40);
    rendered ("game-9-frequencies-gain-q");

    choose (game->gameSettingsView.frequencyMenu, 3);
    choose (game->gameSettingsView.gainMenu, G6or3dbBoostCut + 1);
    pumpMessages (40);
    dialFrequency (2500);
    rendered ("game-25-frequencies-gain-q");

    // A menu open. A test program cannot open windows of its own under Xvfb without a window
    // manager, so the source menu and its "drums" sub-menu are painted over the screen's
    // picture by the look-and-feel that draws the real pop-up, where the pop-up opens.
    auto& source = game->gameSettingsView.sourceMenu;
    // The screen's picture, into which the pop-ups are painted below.
    auto picture = game->createComponentSnapshot (game->getLocalBounds(), false, 1.0f);
    {
        juce::Graphics g (picture);
        auto& lf = source.getLookAndFeel();
        const auto options = juce::PopupMenu::Options().withTargetComponent (&source).withStandardItemHeight (source.getHeight());

        const auto paintMenu = [&] (const juce::PopupMenu& menu, juce::Point<int> topLeft, int width, const juce::String& highlighted)
        {
            // The panel's height is items times item height plus 4: a 2 px margin above and below.
            // Ten items at 30 px make a panel 304 px tall.
            int items = 0;
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                ++items;
            const int itemHeight = source.getHeight();
            const juce::Rectangle<int> area (topLeft.x, topLeft.y, width, items * itemHeight + 4);
            juce::Graphics::ScopedSaveState state (g);
            // Clipping keeps the background from painting beyond the panel's area.
            g.reduceClipRegion (area); // the background fills whatever it is given
            // Moves the origin so the look-and-feel draws in panel-local coordinates, starting
            // from (0, 0).
            g.setOrigin (area.getPosition());
            lf.drawPopupMenuBackgroundWithOptions (g, area.getWidth(), area.getHeight(), options);
            int y = 2;
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            {
                // The highlighted row is chosen by matching the item's text.
                lf.drawPopupMenuItemWithOptions (g, { 0, y, width, itemHeight }, it.getItem().text == highlighted, it.getItem(), options);
                y += itemHeight;
            }
            return area;
        };

        // The combo box's bounds are relative to the settings view. Adding the view's position
        // gives the point below the box in game coordinates.
        const auto below = source.getBounds().getBottomLeft() + game->gameSettingsView.getPosition();
        const auto root = paintMenu (*source.getRootMenu(), below, 160, "drums");
        const juce::PopupMenu* drums = nullptr;
        // Finds the "drums" entry's sub-menu; drums stays null if there is none, and the assertion
        // stops the test.
        for (juce::PopupMenu::MenuItemIterator it (*source.getRootMenu()); it.next();)
            if (it.getItem().text == "drums")
                drums = it.getItem().subMenu.get();
        ASSERT_NE (drums, nullptr);
        // The sub-menu opens at the root's right edge. Its top is level with the root's fourth
        // row: panel top, plus the 2 px margin, plus three item heights.
        paintMenu (*drums, { root.getRight(), root.getY() + 2 + 3 * source.getHeight() }, 160, "Basic");
    }
    auto file = TestSupport::reviewFolder().getChildFile ("game-menu-open.png");
    // A JUCE FileOutputStream appends to an existing file, so the old picture is deleted first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, out));
}

//==============================================================================
TEST_F (GameTest, KeysPressTheSameControlsAsClicks)
{
    // Each playback state has a letter and a digit: q or 2, b or 1, r or 3. Shift-Q also selects
    // question.
    struct Row { juce::KeyPress key; playbackState state; };
    const Row rows[] = {
        { juce::KeyPress ('q'), question }, { juce::KeyPress ('b'), bypass },   { juce::KeyPress ('r'), response },
        { juce::KeyPress ('2'), question }, { juce::KeyPress ('1'), bypass },   { juce::KeyPress ('3'), response },
        { juce::KeyPress ('Q', juce::ModifierKeys::shiftModifier, 'Q'), question },
    };
    for (const auto& row : rows)
    {
        ASSERT_TRUE (game->keyPressed (row.key)) << row.key.getTextDescription();
        EXPECT_EQ (settings().currentPlaybackState, row.state) << row.key.getTextDescription();
        // Each state's expected target gain: the question gain, the response gain, or 0 dB in
        // bypass.
        const auto expectedGain = row.state == question ? settings().questionGain
                                : row.state == response ? settings().responseGain : 0.0f;
        EXPECT_EQ (voiceAfterAnEmptyBlock().getTargetGainDb(), expectedGain) << row.key.getTextDescription();
        // The button that must light up for the row's state.
        auto& lit = row.state == bypass ? playback().bypassButton : row.state == question ? playback().questionButton : playback().responseButton;
        EXPECT_TRUE (lit.isSelected) << row.key.getTextDescription();
    }

    // Keys the game does not use, and shortcuts with modifiers, go on to the host.
    for (const auto& unused : { juce::KeyPress ('x'), juce::KeyPress ('q', juce::ModifierKeys::ctrlModifier, 0),
                                juce::KeyPress ('q', juce::ModifierKeys::altModifier, 0), juce::KeyPress ('1', juce::ModifierKeys::altModifier, 0),
                                juce::KeyPress (juce::KeyPress::escapeKey), juce::KeyPress (juce::KeyPress::spaceKey) })
        EXPECT_FALSE (game->keyPressed (unused)) << unused.getTextDescription();
    // No key above submitted anything.
    EXPECT_EQ (settings().questionCount, 0);
}

TEST_F (GameTest, EnterSubmitsThenMovesOnAndSpaceOnlyInTheStandaloneApp)
{
    const juce::KeyPress enter (juce::KeyPress::returnKey), space (juce::KeyPress::spaceKey);

    // The first Enter submits, so the count becomes 1 and submitState goes false while the verdict
    // shows.
    ASSERT_TRUE (game->keyPressed (enter));
    EXPECT_EQ (settings().questionCount, 1);
    EXPECT_FALSE (panel().submitState);
    finishVerdictFade();

    // After the fade, Enter moves to the next question and restores SUBMIT RESPONSE without
    // counting another question.
    ASSERT_TRUE (game->keyPressed (enter));
    EXPECT_TRUE (panel().submitState);
    EXPECT_EQ (panel().submitButton.text, "SUBMIT RESPONSE");
    EXPECT_EQ (settings().questionCount, 1);

    // In a plugin, Space is refused so the host gets it.
    EXPECT_FALSE (game->keyPressed (space)); // in a host, Space is the transport's
    EXPECT_EQ (settings().questionCount, 1);

    game->isStandaloneApp = true;
    // In the standalone app, Space answers like Enter: the count reaches 2 and a second record is
    // written.
    ASSERT_TRUE (game->keyPressed (space));
    EXPECT_EQ (settings().questionCount, 2);
    ASSERT_EQ (readXml (XmlPersistenceInterface::getInstance().getQuestionsFile())->getNumChildElements(), 2);
}

TEST_F (GameTest, ArrowsStepTheSlidersWithinTheirRanges)
{
    auto& frequency = panel().frequencySlider;
    // The slider's positions run from 0 to last.
    const auto last = static_cast<int> (currentSet().size()) - 1;
    ASSERT_EQ (frequency.getValue(), 0.0);

    // Left at the bottom is still consumed but changes nothing.
    EXPECT_TRUE (game->keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_EQ (frequency.getValue(), 0.0); // already at the bottom
    // last + 2 presses overshoot by one and stop at the top. For a set of 3 frequencies, last is
    // 2, so 4 presses end at position 2.
    for (int i = 0; i < last + 2; ++i)
        game->keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
    EXPECT_EQ (frequency.getValue(), static_cast<double> (last));
    EXPECT_EQ (settings().responseFrequency, currentSet().back());
    game->keyPressed (juce::KeyPress (juce::KeyPress::leftKey));
    EXPECT_EQ (settings().responseFrequency, currentSet()[static_cast<size_t> (last - 1)]);

    // No gain slider under a fixed gain: Up and Down are not ours.
    ASSERT_FALSE (panel().gainSliderShown);
    EXPECT_FALSE (game->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));

    // Under ±12 dB the gain slider appears after a restart and the deferred messages. Up raises
    // the response gain, and five Down presses end at -12 dB.
    settings().gainSetting = G12dbBoostCut;
    session().restartFreePlay();
    pumpMessages (20);
    ASSERT_TRUE (panel().gainSliderShown);
    const auto startGain = settings().responseGain;
    EXPECT_TRUE (game->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_GT (settings().responseGain, startGain);
    for (int i = 0; i < 5; ++i)
        game->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (settings().responseGain, -12.0f);
}

TEST_F (GameTest, PausesByKeyOnlyWhenThePauseButtonIsShown)
{
    // P works only when the pause button shows; pass-through hides it.
    ASSERT_FALSE (playback().pauseButton.isVisible()); // pass-through has nothing to pause
    EXPECT_FALSE (game->keyPressed (juce::KeyPress ('p')));

    // White noise shows the pause button after a restart. Then p pauses and P resumes.
    session().selectSource (SoundSource::WhiteNoise);
    session().restartFreePlay();
    ASSERT_TRUE (playback().pauseButton.isVisible());
    EXPECT_TRUE (game->keyPressed (juce::KeyPress ('p')));
    EXPECT_TRUE (settings().isPaused.load());
    EXPECT_TRUE (game->keyPressed (juce::KeyPress ('P')));
    EXPECT_FALSE (settings().isPaused.load());
}

TEST (EditorKeys, NoChildTakesTheKeyboardAndTooltipsNameTheKeys)
{
    // Without the fixture, this test sets the tour skip itself before building the editor.
    ComponentTest::preferences().setValue ("tutorialskip", true); // no tour over the game
    BandwrightAudioProcessor processor;
    BandwrightAudioProcessorEditor editor (processor);
    // Only the editor takes focus, so every key reaches the editor's keyPressed and no child takes
    // it.
    EXPECT_TRUE (editor.getWantsKeyboardFocus());

    // The recursive check is held in a std::function, so the lambda can call itself on every
    // descendant.
    std::function<void (juce::Component&)> check = [&] (juce::Component& c)
    {
        EXPECT_FALSE (c.getWantsKeyboardFocus()) << c.getName() << " " << typeid (c).name();
        for (auto* child : c.getChildren())
            check (*child);
    };
    check (editor.getGame());

    auto& game = editor.getGame();
    // The tooltips name the shortcut keys.
    EXPECT_EQ (game.playbackControl.bypassButton.getTooltip(), "BYPASS (B or 1)");
    EXPECT_EQ (game.userInputView.submitButton.getTooltip(), "SUBMIT / NEXT QUESTION (ENTER)");
    EXPECT_TRUE (editor.keyPressed (juce::KeyPress ('q')));
    EXPECT_EQ (processor.gameSettings.currentPlaybackState, question);
    EXPECT_FALSE (editor.keyPressed (juce::KeyPress ('z')));

    // Every key and every click anywhere in the window is an interaction, used or not.
    auto& session = game.getSession();
    // Every key, used or not, resets the idle count, and so does a click. With no interaction the
    // three ticks remain.
    EXPECT_EQ (idleAfter (session, [&] { editor.keyPressed (juce::KeyPress ('b')); }), 0) << "a key the game uses";
    EXPECT_EQ (idleAfter (session, [&] { editor.keyPressed (juce::KeyPress ('z')); }), 0) << "a key it does not use";
    EXPECT_EQ (idleAfter (session, [&] { clickAsTheEditorHearsIt (editor, game.background); }), 0) << "a click";
    EXPECT_EQ (idleAfter (session, [] {}), 3) << "no interaction";
}

// After an answer, whatever clears the board shows a fresh question under SUBMIT RESPONSE: the
// first press answers it instead of discarding it.
TEST_F (GameTest, AClearedBoardWaitsForAnAnswer)
{
    // A level that needs no progress: level 0, unlocked, with a fixed +12 dB boost over white
    // noise. The third case starts it.
    LevelAttributes level;
    level.levelNumber = 0;
    level.isUnlocked = true;
    level.gainSetting = G12dbBoost;
    level.soundSource = SoundSource::WhiteNoise;

    struct Case { const char* what; std::function<void()> clear; };
    const Case cases[] = {
        { "a settings change", [&] { auto& menu = game->gameSettingsView.frequencyMenu; choose (menu, menu.getSelectedId() == 2 ? 3 : 2); } },
        { "a return from the profile", [&] { session().holdForPage(); session().returnToFreePlay (GameSession::FreePlayReturn::fromProfile); } },
        { "a level's start", [&] { session().chooseLevel (level); session().startLevel(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const juce::KeyPress enter (juce::KeyPress::returnKey);
        // Each case first answers a question, so the board has a verdict to clear.
        ASSERT_TRUE (game->keyPressed (enter));
        // During the verdict, then with NEXT QUESTION standing.
        for (const bool fadeEnded : { false, true })
        {
            // In the second pass, the clear happens with NEXT QUESTION showing instead of during
            // the verdict.
            if (fadeEnded)
            {
                ASSERT_TRUE (game->keyPressed (enter)); // the next question
                ASSERT_TRUE (game->keyPressed (enter)); // answered
                // A fade restarted off screen only ends when told to.
                for (auto* fade : { &panel().submitButton.correctAnimator, &panel().submitButton.incorrectAnimator })
                    fade->complete();
                finishVerdictFade();
                ASSERT_EQ (panel().submitButton.text, "NEXT QUESTION");
            }
            // Whatever clears the board must leave SUBMIT RESPONSE standing with submitState true.
            c.clear();
            finishVerdictFade();
            EXPECT_TRUE (panel().submitState);
            EXPECT_EQ (panel().submitButton.text, "SUBMIT RESPONSE");

            const auto asked = settings().questionCount;
            ASSERT_TRUE (game->keyPressed (enter));
            // One count higher: the Enter answered the fresh question rather than skipping past
            // it.
            EXPECT_EQ (settings().questionCount, asked + 1);
        }
        // Returns to free play, so the next case does not start inside the level the third case
        // began.
        session().returnToFreePlay (GameSession::FreePlayReturn::fromJourney);
    }
}


// After SUBMIT the panel says the verdict in words, in the right or the wrong colour, naming
// what the question was, its gain included where the gain is judged; the next question clears it.
TEST_F (GameTest, TheVerdictLineSaysRightOrWhatItWas)
{
    // Under ±6 dB, positions lists the response gain at each slider position.
    choose (game->gameSettingsView.gainMenu, G6dbBoostCut + 1);
    const auto positions = GameVocabulary::responseGainPositions (G6dbBoostCut);

    struct Case { const char* what; bool rightFrequency; bool rightGain; };
    for (const auto& c : { Case { "right", true, true }, Case { "wrong frequency", false, true }, Case { "wrong gain", true, false } })
    {
        SCOPED_TRACE (c.what);
        pumpMessages();
        const auto asked = settings().questionFrequency;
        const auto gain = settings().questionGain;
        const auto& set = currentSet();
        // A wrong frequency picks the set's other end. If the question is the set's first
        // frequency the dial goes to the last, otherwise to the first.
        dialFrequency (c.rightFrequency ? asked : (asked == set.front() ? set.back() : set.front()));
        // A wrong gain flips the sign, so a -6 dB question is answered with +6. The position is
        // that gain's index in positions.
        const auto wantedGain = c.rightGain ? gain : -gain;
        const auto position = std::find (positions.begin(), positions.end(), wantedGain) - positions.begin();
        panel().gainSlider.setValue (static_cast<double> (position), juce::sendNotificationSync);
        ASSERT_EQ (settings().responseGain, wantedGain);

        pressSubmit();
        // Only a positive gain gets a plus sign, since roundToInt keeps a minus. +6 dB gives "+6
        // dB", -6 dB gives "-6 dB".
        const auto gainText = (gain > 0 ? "+" : "") + juce::String (juce::roundToInt (gain)) + " dB";
        const auto expected = c.rightFrequency && c.rightGain
                                  ? juce::String ("RIGHT")
                                  : juce::String::fromUTF8 ("WRONG \xe2\x80\x94 it was ") + juce::String (asked) + " Hz, " + gainText;
        EXPECT_EQ (panel().verdictLine.getText(), expected);
        EXPECT_EQ (panel().verdictLine.findColour (juce::Label::textColourId),
                   juce::Colour (c.rightFrequency && c.rightGain ? Gui::Palette::green : Gui::Palette::incorrectPink));
        // The pick marker shows only when the picked frequency is wrong.
        EXPECT_EQ (panel().pickMarkerShown, ! c.rightFrequency);
        if (! c.rightFrequency)
            ComponentTest::render (*game, "verdict-wrong-frequency");

        pressSubmit(); // next question
        // The next question clears the verdict line.
        EXPECT_EQ (panel().verdictLine.getText(), "");
    }
}

// The playback panel names what plays, from the sound-source table or the user's own file,
// above BYPASS where the panel was empty; a long recording name is squeezed, not cut.
TEST_F (GameTest, ThePanelNamesWhatPlays)
{
    struct Case { SoundSource source; const char* text; };
    // clang-format off
    const Case cases[] = {
        { SoundSource::PassThrough,    "SOUND: PASS THROUGH" },
        { SoundSource::WhiteNoise,     "SOUND: WHITE NOISE" },
        { SoundSource::FullMix1,       "SOUND: FULL MIX - PAPER LANTERNS" },
        { SoundSource::DrumsBasicSM57, "SOUND: DRUMS BASIC - DYNAMIC - SM57" },
        { SoundSource::VoiceGefell,    "SOUND: VOICE - LARGE DIAPHRAGM CONDENSER - GEFELL UMT 70S" },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // The source label updates through deferred messages, so they are pumped before the text
        // is read.
        session().selectSource (c.source);
        pumpMessages (20);
        EXPECT_EQ (playback().soundName.getText(), c.text);
    }
    ComponentTest::render (playback(), "playback-panel-long-sound-name");

    // The last case, the longest name, is the one still showing here.
    const auto& name = playback().soundName;
    EXPECT_TRUE (name.isVisible());
    // The name sits above BYPASS, within the panel's width.
    EXPECT_LT (name.getBottom(), playback().bypassButton.getY());
    EXPECT_LE (name.getRight(), playback().getWidth());
    // The text's full width, scaled by the label's minimum horizontal scale, must fit inside the
    // label's borders. A 400 px name at scale 0.5 needs 200 px.
    const auto needed = juce::GlyphArrangement::getStringWidth (name.getFont(), name.getText());
    EXPECT_GE (name.getWidth() - name.getBorderSize().getLeftAndRight(), needed * name.getMinimumHorizontalScale())
        << "the longest name does not fit even squeezed";

    // The user's own file goes by its file name once it plays.
    juce::AudioBuffer<float> tone (2, 4800);
    for (int i = 0; i < tone.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            tone.setSample (ch, i, 0.25f * std::sin (0.05f * static_cast<float> (i)));
    const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("My Loop.wav");
    ASSERT_TRUE (TestSupport::writeWav (file, tone, 48000.0));
    game->openAudioFile (file);
    // The file loads asynchronously, so the test waits up to 5000 for the source to become the
    // user's file.
    ASSERT_TRUE (ComponentTest::pumpUntil ([&] { return settings().soundSource.load() == SoundSource::UserFile; }, 5000));
    pumpMessages (20);
    EXPECT_EQ (name.getText(), "SOUND: My Loop.wav");
    // Removes the file so it does not remain in the home directory after the test.
    file.deleteFile();
}
