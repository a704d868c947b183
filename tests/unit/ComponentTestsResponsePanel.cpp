/*
 * Tests the response panel, where the player dials a frequency, a gain and a Q and then submits. A
 * fixture builds a UserInputView over a processor's GameSettings, counts response changes and
 * records each submit press. The tests change settings, call configureBasedOnCurrentSettings
 * again, move sliders with asynchronous notification and pump messages. They then check what the
 * panel wrote back into the settings, which controls it shows, and where it placed labels and the
 * answer markers. Some tests render pictures for review.
 */
#include "ComponentTestHelpers.h"

#include "game/UserInputView.h"
#include "audio/PluginProcessor.h"

#include <gtest/gtest.h>
#include "ui/Palette.h"

using ComponentTest::click;
using ComponentTest::pumpMessages;

namespace
{
// The temporary home is declared before the processor, so it is constructed first and torn down
// last.
struct ResponsePanelTest : ::testing::Test
{
    TestSupport::ScopedTempHome home;
    BandwrightAudioProcessor processor;
    GameSettings& settings = processor.gameSettings;
    std::unique_ptr<UserInputView> panel;
    // Bumped by onResponseChanged; a test compares it before and after a single move.
    int responseChanges = 0;
    std::vector<bool> submits;

    // Built and placed as the game screen does; the configuration is re-run after placing,
    // as the settings bar's first notifications do on the real screen.
    void build()
    {
        panel = std::make_unique<UserInputView> (&settings);
        // Only the size of 630 by 190 matters to the checks that follow, since child bounds are
        // relative to the panel.
        panel->setBounds (200, 722 - 290, 630, 190);
        panel->onResponseChanged = [this] { ++responseChanges; };
        panel->onSubmit = [this] (bool submitting) { submits.push_back (submitting); };
        panel->configureBasedOnCurrentSettings();
        pumpMessages();
    }

    void reconfigure()
    {
        panel->configureBasedOnCurrentSettings();
        pumpMessages();
    }

    void moveSlider (juce::Slider& slider, double value)
    {
        // The listener runs from the message queue, so the pump is needed before settings are
        // read. JUCE sends no notification when the value does not change, so callers choose
        // values that really move the slider.
        slider.setValue (value, juce::sendNotificationAsync);
        pumpMessages();
    }

    // Label texts in array order; for the gain labels that means lowest first.
    std::vector<juce::String> texts (const juce::OwnedArray<juce::Label>& labels) const
    {
        std::vector<juce::String> result;
        for (auto* label : labels)
            result.push_back (label->getText());
        return result;
    }

    // Only visible labels count; with 25 frequencies most of them are hidden.
    std::vector<juce::String> visibleFrequencyTexts() const
    {
        std::vector<juce::String> result;
        for (auto* label : panel->frequencyLabels)
            if (label->isVisible())
                result.push_back (label->getText());
        return result;
    }

    // Returns the first label with exactly this text, or nullptr if none has it.
    juce::Label* frequencyLabel (const juce::String& text) const
    {
        for (auto* label : panel->frequencyLabels)
            if (label->getText() == text)
                return label;
        return nullptr;
    }
};
} // namespace

TEST_F (ResponsePanelTest, SliderAndButtonPlacesFollowThePanelHeight)
{
    // A boost-or-cut gain and the Q quiz make both sliders show, so every control has a place to
    // check.
    settings.gainSetting = G6dbBoostCut;
    settings.qSetting = QuizOneTwo;
    build();
    EXPECT_EQ (panel->qSlider.getBounds(), juce::Rectangle<int> (500, 50, 50, 100));
    EXPECT_EQ (panel->qLabel.getBounds(), juce::Rectangle<int> (510, 150, 100, 50));
    EXPECT_EQ (panel->gainSlider.getBounds(), juce::Rectangle<int> (550, 10, 50, 160));
    EXPECT_EQ (panel->gainLabel.getBounds(), juce::Rectangle<int> (560, 150, 100, 50));
    EXPECT_EQ (panel->submitButton.getBounds(), juce::Rectangle<int> (10, 140, 460, 40));
    EXPECT_EQ (panel->frequencySlider.getBounds(), juce::Rectangle<int> (10, 60, 460, 60));
    EXPECT_EQ (panel->submitButton.getButtonText(), "SUBMIT RESPONSE");
    EXPECT_TRUE (panel->submitState);
}

// For each gain setting: the slider's positions, its labels lowest first, and the response
// gain of the slider's start position (a fixed setting copies the question's gain).
TEST_F (ResponsePanelTest, GainSliderShapeForEveryGainSetting)
{
    build();
    // startPosition is −1 for a hidden slider; such cases stop before it is read.
    struct Case { GainSetting setting; std::vector<juce::String> labels; double startPosition; float startGain; };
    const std::vector<Case> cases {
        { G12dbBoost, {}, -1, 12.0f },
        { G12dbCut, {}, -1, -12.0f },
        { G12dbBoostCut, { "-12", "0", "12" }, 1, 0.0f },
        { G9dbBoost, {}, -1, 9.0f },
        { G9dbCut, {}, -1, -9.0f },
        { G9dbBoostCut, { "-9", "0", "9" }, 1, 0.0f },
        { G6dbBoost, {}, -1, 6.0f },
        { G6dbCut, {}, -1, -6.0f },
        { G6dbBoostCut, { "-6", "0", "6" }, 1, 0.0f },
        { G3dbBoost, {}, -1, 3.0f },
        { G3dbCut, {}, -1, -3.0f },
        { G3dbBoostCut, { "-3", "0", "3" }, 1, 0.0f },
        { G12or6dbBoost, { "6", "12" }, 0, 6.0f },
        { G12or6dbCut, { "-12", "-6" }, 0, -12.0f },
        { G12or6dbBoostCut, { "-12", "-6", "0", "6", "12" }, 2, 0.0f },
        { G6or3dbBoost, { "3", "6" }, 0, 3.0f },
        { G6or3dbCut, { "-6", "-3" }, 0, -6.0f },
        { G6or3dbBoostCut, { "-6", "-3", "0", "3", "6" }, 2, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (GameVocabulary::gainSettingKey (c.setting));
        settings.gainSetting = c.setting;
        // A fixed setting's question carries its only gain; the panel copies it into the response.
        settings.questionGain = GameVocabulary::questionGains (c.setting).front();
        // No case expects 99, so each check proves that the panel itself wrote the start gain.
        settings.responseGain = 99.0f;
        reconfigure();

        const auto shown = ! c.labels.empty();
        EXPECT_EQ (panel->gainSliderShown, shown);
        EXPECT_EQ (panel->gainSlider.isVisible(), shown);
        EXPECT_EQ (panel->gainSlider.isEnabled(), shown);
        EXPECT_EQ (panel->gainLabel.isVisible(), shown);
        EXPECT_EQ (texts (panel->gainLabels), c.labels);
        // For a fixed setting, reconfiguring must already have copied the question's gain into the
        // response.
        if (! shown)
        {
            EXPECT_FLOAT_EQ (settings.responseGain, c.startGain);
            continue;
        }
        // The slider reports its start position only when it actually moved; the game's board
        // reset writes the start gain itself, so ask for the position's gain directly.
        panel->sliderValueChanged (&panel->gainSlider);
        EXPECT_FLOAT_EQ (settings.responseGain, c.startGain);

        const auto positions = static_cast<int> (c.labels.size());
        EXPECT_EQ (panel->gainPositions, positions);
        EXPECT_DOUBLE_EQ (panel->gainSlider.getMaximum(), positions - 1.0);
        EXPECT_DOUBLE_EQ (panel->gainSlider.getValue(), c.startPosition);
        // Lowest label at the slider's foot, each next one (160 - 20) / (positions - 1) px higher.
        const auto step = 140 / (positions - 1);
        for (int i = 0; i < positions; ++i)
            EXPECT_EQ (panel->gainLabels[i]->getBounds(), juce::Rectangle<int> (580, 10 + 160 - 10 - i * step, 50, 10)) << i;
    }
}

TEST_F (ResponsePanelTest, GainSliderPositionsGiveTheirGains)
{
    build();
    struct Case { GainSetting setting; std::vector<float> gains; };
    const std::vector<Case> cases {
        { G9dbBoostCut, { -9.0f, 0.0f, 9.0f } },
        { G12or6dbBoost, { 6.0f, 12.0f } },
        { G12or6dbCut, { -12.0f, -6.0f } },
        { G6or3dbBoost, { 3.0f, 6.0f } },
        { G6or3dbCut, { -6.0f, -3.0f } },
        { G12or6dbBoostCut, { -12.0f, -6.0f, 0.0f, 6.0f, 12.0f } },
        { G6or3dbBoostCut, { -6.0f, -3.0f, 0.0f, 3.0f, 6.0f } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (GameVocabulary::gainSettingKey (c.setting));
        settings.gainSetting = c.setting;
        reconfigure();
        // Walk down from the top so every step is a real move.
        for (int p = static_cast<int> (c.gains.size()) - 1; p >= 0; --p)
        {
            const auto before = responseChanges;
            // Each case starts at its reset position (0 for two positions, the middle otherwise),
            // so starting at the top makes the first move real as well.
            moveSlider (panel->gainSlider, p);
            EXPECT_FLOAT_EQ (settings.responseGain, c.gains[static_cast<size_t> (p)]) << "position " << p;
            // Exactly one response-change report per move.
            EXPECT_EQ (responseChanges, before + 1);
        }
    }
}

// Switching settings back and forth checks that each reconfiguration sets visibility and the
// response Q afresh.
TEST_F (ResponsePanelTest, QSliderForEachQSetting)
{
    build();
    struct Case { QSetting setting; bool shown; int responseQ; };
    const std::vector<Case> cases {
        { QuizOneTwo, true, 2 },
        { Always1, false, 1 },
        { Always2, false, 2 },
        { Always1, false, 1 },
        { QuizOneTwo, true, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (GameVocabulary::qSettingKey (c.setting));
        settings.qSetting = c.setting;
        // Zeroed before each reconfigure so the value checked can only come from the panel.
        settings.responseQ = 0;
        reconfigure();
        EXPECT_EQ (panel->qSliderShown, c.shown);
        EXPECT_EQ (panel->qSlider.isVisible(), c.shown);
        EXPECT_EQ (panel->qSlider.isEnabled(), c.shown);
        EXPECT_EQ (panel->qLabel.isVisible(), c.shown);
        // Position 1 is Q 2, as the moves at the end show, so the reset leaves the slider at Q 2
        // even when the setting is "always 1".
        EXPECT_DOUBLE_EQ (panel->qSlider.getValue(), 1.0);
        // With "always 1" the response Q stays 1 although the hidden slider moved during the reset.
        EXPECT_EQ (settings.responseQ, c.responseQ);
    }

    // The reset leaves the slider at 1, so moving it to 0 is a real move, giving Q 1; moving back
    // to 1 gives Q 2.
    settings.qSetting = QuizOneTwo;
    reconfigure();
    moveSlider (panel->qSlider, 0);
    EXPECT_EQ (settings.responseQ, 1);
    moveSlider (panel->qSlider, 1);
    EXPECT_EQ (settings.responseQ, 2);
}

TEST_F (ResponsePanelTest, FrequencyLabelsForEachSet)
{
    build();
    struct Case { int level; int count; int step; };
    // The steps place the last label's left edge at 444, 442 and 442 px for 3, 9 and 25 labels.
    for (const auto& c : { Case { 0, 3, 217 }, Case { 1, 9, 54 }, Case { 2, 25, 18 } })
    {
        SCOPED_TRACE (c.count);
        settings.frequencyLevel = c.level;
        // The slider is moved off 0 and a frequency outside every set is written, so the check can
        // show that reconfiguring returns both to the set's first frequency.
        moveSlider (panel->frequencySlider, 1);
        settings.responseFrequency = 4321;
        reconfigure();
        const auto& set = settings.frequencyLists[static_cast<size_t> (c.level)];
        ASSERT_EQ (panel->frequencyLabels.size(), c.count);
        for (int i = 0; i < c.count; ++i)
        {
            EXPECT_EQ (panel->frequencyLabels[i]->getText(), juce::String (set[static_cast<size_t> (i)]));
            EXPECT_EQ (panel->frequencyLabels[i]->getBounds(), juce::Rectangle<int> (10 + i * c.step, 110, 50, 10));
        }
        EXPECT_DOUBLE_EQ (panel->frequencySlider.getMaximum(), c.count - 1.0);
        EXPECT_EQ (settings.responseFrequency, set.front());
        if (c.count < 25)
        {
            EXPECT_EQ (static_cast<int> (visibleFrequencyTexts().size()), c.count);
        }
    }

    // With 25 frequencies only the dialled label shows, and it follows the slider.
    EXPECT_EQ (visibleFrequencyTexts(), (std::vector<juce::String> { "63" }));
    moveSlider (panel->frequencySlider, 7);
    EXPECT_EQ (settings.responseFrequency, 315);
    EXPECT_EQ (visibleFrequencyTexts(), (std::vector<juce::String> { "315" }));
    moveSlider (panel->frequencySlider, 24);
    EXPECT_EQ (settings.responseFrequency, 16000);
    EXPECT_EQ (visibleFrequencyTexts(), (std::vector<juce::String> { "16000" }));
}

TEST_F (ResponsePanelTest, CorrectAnswerMarkersSurroundTheRightLabels)
{
    settings.frequencyLevel = 1;
    settings.gainSetting = G6dbBoostCut;
    build();
    // Position 5 of the 9-frequency set is the 2000 Hz pick.
    moveSlider (panel->frequencySlider, 5);
    panel->markCorrectAnswer (1000, -6.0f);

    auto* right = frequencyLabel ("1000");
    ASSERT_NE (right, nullptr);
    EXPECT_EQ (right->findColour (juce::Label::textColourId), juce::Colour (Gui::Palette::green));
    EXPECT_EQ (frequencyLabel ("2000")->findColour (juce::Label::textColourId), juce::Colour (Gui::Palette::textTeal));
    EXPECT_TRUE (panel->frequencyMarkerShown);
    // Rings clear of the digits (15 pixels high over a 10-pixel box) all round.
    EXPECT_EQ (panel->frequencyMarker, juce::Rectangle<float> (right->getX() - 8.0f, right->getY() - 8.0f, 56.0f, 26.0f));
    EXPECT_TRUE (panel->gainMarkerShown);
    // The lowest gain label, which for six-decibel boost or cut is −6, the answer marked.
    auto* gainLabel = panel->gainLabels[0];
    ASSERT_EQ (gainLabel->getText(), "-6");
    EXPECT_EQ (panel->gainMarker, juce::Rectangle<float> (gainLabel->getX() - 8.0f, gainLabel->getY() - 8.0f, 46.0f, 26.0f));
    // The user's own pick (2000 Hz) is ringed beside the right one.
    auto* pick = frequencyLabel ("2000");
    ASSERT_NE (pick, nullptr);
    EXPECT_TRUE (panel->pickMarkerShown);
    EXPECT_EQ (panel->pickMarker, juce::Rectangle<float> (pick->getX() - 8.0f, pick->getY() - 8.0f, 56.0f, 26.0f));

    // The markers are drawn in green where the rectangles say.
    ComponentTest::Backdrop backdrop;
    backdrop.setBounds (0, 0, 630, 190);
    // At (0, 0) panel and picture coordinates coincide, so the marker rectangles can be used
    // directly as pixel positions.
    panel->setTopLeftPosition (0, 0);
    backdrop.addAndMakeVisible (*panel);
    const auto image = ComponentTest::render (backdrop, "response-panel-9-marked");
    const auto edge = image.getPixelAt (juce::roundToInt (panel->frequencyMarker.getCentreX()),
                                        juce::roundToInt (panel->frequencyMarker.getY()));
    EXPECT_GT (edge.getGreen(), 150);
    EXPECT_LT (edge.getBlue(), 160);
    // The pick's ring in the wrong colour: a pink pixel across its bottom edge (the slider's
    // thumb, which points at the pick, hides the top).
    bool pinkEdge = false;
    // Scans seven rows around the ring's bottom edge for a pink pixel (red above 200, green below
    // 140).
    for (int dy = -3; dy <= 3; ++dy)
    {
        const auto c = image.getPixelAt (juce::roundToInt (panel->pickMarker.getCentreX()), juce::roundToInt (panel->pickMarker.getBottom()) + dy);
        pinkEdge = pinkEdge || (c.getRed() > 200 && c.getGreen() < 140);
    }
    EXPECT_TRUE (pinkEdge);

    // The board reset takes it all back.
    panel->zeroComponent();
    EXPECT_FALSE (panel->frequencyMarkerShown);
    EXPECT_FALSE (panel->gainMarkerShown);
    EXPECT_FALSE (panel->pickMarkerShown);
    EXPECT_EQ (right->findColour (juce::Label::textColourId), juce::Colour (Gui::Palette::textTeal));
}

TEST_F (ResponsePanelTest, MarkersWithFixedGainAndTwentyFiveFrequencies)
{
    settings.frequencyLevel = 2;
    settings.gainSetting = G12dbCut;
    settings.questionGain = -12.0f;
    build();
    // Position 3 of the 25-frequency set is 125 Hz, the dialled label that stays visible.
    moveSlider (panel->frequencySlider, 3);
    panel->markCorrectAnswer (10000, -12.0f);
    // The right label appears beside the dialled one; a fixed gain gets no marker.
    EXPECT_EQ (visibleFrequencyTexts(), (std::vector<juce::String> { "125", "10000" }));
    EXPECT_EQ (panel->frequencyMarker.getWidth(), 68.0f);
    EXPECT_FALSE (panel->gainMarkerShown);
    // A fixed gain builds no gain labels at all, so there is nothing to ring.
    EXPECT_TRUE (panel->gainLabels.isEmpty());
}

TEST_F (ResponsePanelTest, SubmitPressesAlternateBetweenJudgingAndNextQuestion)
{
    settings.frequencyLevel = 2;
    build();
    // Replaced with a handler that does what the game does on a submitting press: shows a wrong
    // verdict and marks 8000 Hz at 12 dB.
    panel->onSubmit = [this] (bool submitting)
    {
        submits.push_back (submitting);
        if (submitting)
        {
            panel->submitButton.showVerdict (false);
            panel->markCorrectAnswer (8000, 12.0f);
        }
    };

    click (panel->submitButton);
    EXPECT_EQ (submits, (std::vector<bool> { true }));
    EXPECT_FALSE (panel->submitState);
    EXPECT_EQ (panel->submitButton.getButtonText(), "X INCORRECT! X");
    // The dialled label (63 Hz at position 0) plus the right answer marked by the handler.
    EXPECT_EQ (visibleFrequencyTexts(), (std::vector<juce::String> { "63", "8000" }));

    click (panel->submitButton);
    EXPECT_EQ (submits, (std::vector<bool> { true, false }));
    EXPECT_TRUE (panel->submitState);
    EXPECT_EQ (panel->submitButton.getButtonText(), "SUBMIT RESPONSE");
    // Both the button's text and its text field must return to the submit wording.
    EXPECT_EQ (panel->submitButton.text, "SUBMIT RESPONSE");
    // The next question shows only the dialled label again.
    EXPECT_EQ (visibleFrequencyTexts(), (std::vector<juce::String> { "63" }));
}

TEST_F (ResponsePanelTest, PicturesForReview)
{
    ComponentTest::Backdrop backdrop;
    backdrop.setBounds (0, 0, 630, 190);
    struct Shot { int level; GainSetting gain; QSetting q; const char* name; };
    for (const auto& shot : { Shot { 0, G12dbBoost, Always1, "response-panel-3-fixed" },
                              Shot { 1, G12or6dbBoostCut, QuizOneTwo, "response-panel-9-gain-q" },
                              Shot { 2, G6or3dbBoostCut, QuizOneTwo, "response-panel-25-gain-q" } })
    {
        settings.frequencyLevel = shot.level;
        settings.gainSetting = shot.gain;
        settings.qSetting = shot.q;
        // Each shot rebuilds the panel, so the settings just written are what it is configured
        // from.
        build();
        panel->setTopLeftPosition (0, 0);
        backdrop.addAndMakeVisible (*panel);
        const auto image = ComponentTest::render (backdrop, shot.name);
        // The submit pill is white in the submit state.
        EXPECT_EQ (image.getPixelAt (40, 160).getBrightness(), 1.0f) << shot.name;
        // Removed before the next build replaces and destroys this panel, so the backdrop holds
        // only the current panel.
        backdrop.removeChildComponent (panel.get());
    }
}
