/*
 * Tests the playback panel and the vertical level meter as plain components, driven the way the
 * editor drives them. A fixture builds a PlaybackControl over a processor's game settings and
 * records every playback state and pause the panel reports through its callbacks. Clicks go
 * through ComponentTest::click, which pumps the message queue, so asynchronous notifications have
 * arrived before anything is checked. The meter tests feed the level through a lambda, then check
 * the bar height it computes, the pixels it draws and the strip it asks to repaint. Some tests
 * leave pictures in the review folder.
 */
#include "ComponentTestHelpers.h"

#include "playback/PlaybackControl.h"
#include "playback/VerticalGradientMeter.h"
#include "audio/PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>

using ComponentTest::click;
using ComponentTest::pumpMessages;

namespace
{
// The temporary home is declared before the processor, so it is constructed first and destroyed
// last; the processor and panel exist only while it is in place.
struct PlaybackPanelTest : ::testing::Test
{
    TestSupport::ScopedTempHome home;
    BandwrightAudioProcessor processor;
    // A reference into the processor, valid for the fixture's lifetime; the panel gets a pointer
    // to it and writes the playback state, pause and output gain there.
    GameSettings& settings = processor.gameSettings;
    std::unique_ptr<PlaybackControl> panel;
    std::vector<playbackState> statesReported;
    std::vector<bool> pausesReported;

    // Places the panel at (220, 160) and hooks both callbacks before pumping, so whatever the
    // constructor posts asynchronously has been delivered before a test looks.
    void build()
    {
        panel = std::make_unique<PlaybackControl> (&settings);
        panel->setBounds (220, 160, 320, 240);
        panel->onPlaybackStateChanged = [this] (playbackState s) { statesReported.push_back (s); };
        panel->onPauseToggled = [this] (bool paused) { pausesReported.push_back (paused); };
        pumpMessages();
    }

    // Selection flags in the order bypass, question, response, which is the order of every
    // expected vector in these tests.
    std::vector<bool> lit() const
    {
        return { panel->bypassButton.isSelected, panel->questionButton.isSelected, panel->responseButton.isSelected };
    }
};
} // namespace

// Child bounds are relative to the panel, so the panel's own position does not change them;
// building must report no playback state.
TEST_F (PlaybackPanelTest, FreshPanelLightsNoModeAndOffersPause)
{
    build();
    EXPECT_EQ (lit(), (std::vector<bool> { false, false, false }));
    EXPECT_TRUE (panel->pauseButton.isSelected);
    EXPECT_EQ (panel->pauseButton.getButtonText(), "PAUSE");
    EXPECT_TRUE (panel->pauseButton.isVisible());
    EXPECT_EQ (panel->bypassButton.getBounds(), juce::Rectangle<int> (10, 50, 190, 30));
    EXPECT_EQ (panel->questionButton.getBounds(), juce::Rectangle<int> (10, 100, 190, 30));
    EXPECT_EQ (panel->responseButton.getBounds(), juce::Rectangle<int> (10, 150, 190, 30));
    EXPECT_EQ (panel->pauseButton.getBounds(), juce::Rectangle<int> (251, 80, 70, 40));
    EXPECT_EQ (panel->gainKnob.getBounds(), juce::Rectangle<int> (260, 140, 54, 54));
    EXPECT_EQ (panel->gainLabel.getBounds(), juce::Rectangle<int> (265, 190, 54, 30));
    EXPECT_TRUE (statesReported.empty());
}

// The cases run in sequence on one panel, so each click must add exactly one report (size i + 1),
// including a second press of a button that is already lit.
TEST_F (PlaybackPanelTest, ModeButtonsLightOneAndReportTheMode)
{
    build();
    struct Case { PlaybackStateButton* button; playbackState state; std::vector<bool> lit; };
    const std::vector<Case> cases {
        { &panel->questionButton, question, { false, true, false } },
        { &panel->responseButton, response, { false, false, true } },
        { &panel->bypassButton, bypass, { true, false, false } },
        // Pressing the lit button again reports again: the ramp restarts.
        { &panel->bypassButton, bypass, { true, false, false } },
        { &panel->questionButton, question, { false, true, false } },
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        click (*cases[i].button);
        SCOPED_TRACE (cases[i].button->getButtonText());
        EXPECT_EQ (settings.currentPlaybackState, cases[i].state);
        EXPECT_EQ (lit(), cases[i].lit);
        ASSERT_EQ (statesReported.size(), i + 1);
        EXPECT_EQ (statesReported.back(), cases[i].state);
    }
}

// Reports are cleared after the click, so any report afterwards could only have come from
// selectBypassButton.
TEST_F (PlaybackPanelTest, BoardResetLightsBypassWithoutReporting)
{
    build();
    click (panel->responseButton);
    statesReported.clear();
    panel->selectBypassButton();
    EXPECT_EQ (lit(), (std::vector<bool> { true, false, false }));
    EXPECT_TRUE (statesReported.empty());
}

// The first press reports true and shows "RESUME", the second reports false and shows "PAUSE";
// only the text changes, and the button stays selected throughout.
TEST_F (PlaybackPanelTest, PauseButtonTogglesItsTextAndReportsEachPress)
{
    // Built while paused (the editor was closed during a pause): it still offers "PAUSE".
    settings.isPaused = true;
    build();
    EXPECT_EQ (panel->pauseButton.getButtonText(), "PAUSE");

    click (panel->pauseButton);
    EXPECT_EQ (panel->pauseButton.getButtonText(), "RESUME");
    click (panel->pauseButton);
    EXPECT_EQ (panel->pauseButton.getButtonText(), "PAUSE");
    EXPECT_EQ (pausesReported, (std::vector<bool> { true, false }));
    EXPECT_TRUE (panel->pauseButton.isSelected);
    EXPECT_TRUE (statesReported.empty());

    // This press leaves "RESUME" showing; showPauseText must bring "PAUSE" back without a press.
    click (panel->pauseButton);
    panel->showPauseText();
    EXPECT_EQ (panel->pauseButton.getButtonText(), "PAUSE");
}

// The panel is built directly rather than through build(), so nothing is pumped yet and the old
// 0.25 is still in place until the message loop turns.
TEST_F (PlaybackPanelTest, KnobWritesOutputGainAndEveryNewPanelResetsItTo08)
{
    settings.outputGain = 0.25f;
    panel = std::make_unique<PlaybackControl> (&settings);
    // The initial value arrives asynchronously, once the message loop turns.
    EXPECT_FLOAT_EQ (settings.outputGain.load(), 0.25f);
    pumpMessages();
    EXPECT_FLOAT_EQ (settings.outputGain.load(), 0.8f);

    // Synchronous notification writes each value straight through, cast to float: 0, 1 and then
    // 0.5.
    for (const double value : { 0.0, 1.0, 0.5 })
    {
        panel->gainKnob.setValue (value, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (settings.outputGain.load(), static_cast<float> (value));
    }

    // A reopened editor builds a new panel: the level returns to 0.8.
    panel = std::make_unique<PlaybackControl> (&settings);
    pumpMessages();
    EXPECT_FLOAT_EQ (settings.outputGain.load(), 0.8f);
}

// The knob is 54 by 54, so its centre is (27, 27). An angle measured clockwise from straight up
// gives a probe 14 px out at x = 27 + 14 sin, y = 27 − 14 cos; angle 0 gives (27, 13). At value 0
// the start probe must be dark and the end probe bright, and at value 1 the reverse, so the dark
// pointer has to move with the value.
TEST_F (PlaybackPanelTest, KnobPointerFollowsTheValue)
{
    build();
    const auto arc = panel->gainKnob.getRotaryParameters();
    // A point on the pointer's line halfway out, for the angle of a slider value.
    auto probeFor = [] (float angle)
    {
        return juce::Point<int> (juce::roundToInt (27.0f + 14.0f * std::sin (angle)),
                                 juce::roundToInt (27.0f - 14.0f * std::cos (angle)));
    };
    auto brightnessAt = [this] (double value, juce::Point<int> probe)
    {
        // No notification is sent, so no listener runs; only the drawing changes.
        panel->gainKnob.setValue (value, juce::dontSendNotification);
        const auto image = panel->gainKnob.createComponentSnapshot (panel->gainKnob.getLocalBounds());
        return image.getPixelAt (probe.x, probe.y).getBrightness();
    };
    const auto atStart = probeFor (arc.startAngleRadians);
    const auto atEnd = probeFor (arc.endAngleRadians);
    EXPECT_LT (brightnessAt (0.0, atStart), 0.3f);
    EXPECT_GT (brightnessAt (0.0, atEnd), 0.9f);
    EXPECT_LT (brightnessAt (1.0, atEnd), 0.3f);
    EXPECT_GT (brightnessAt (1.0, atStart), 0.9f);
}

// The panel sits at (220, 160) on a 600 by 420 backdrop, next to a meter fixed at −6 dB.
TEST_F (PlaybackPanelTest, PicturesForReview)
{
    build();
    ComponentTest::Backdrop backdrop;
    backdrop.setBounds (0, 0, 600, 420);
    backdrop.addAndMakeVisible (*panel);
    Gui::VerticalGradientMeter meter ([] { return -6.0f; });
    meter.setBounds (555, 200, 22, 175);
    backdrop.addAndMakeVisible (meter);
    click (panel->questionButton);
    click (panel->pauseButton);
    const auto image = ComponentTest::render (backdrop, "playback-panel-question-paused");

    // QUESTION is lit green, BYPASS dark teal.
    const auto questionCentre = image.getPixelAt (220 + 40, 160 + 115);
    const auto bypassCentre = image.getPixelAt (220 + 40, 160 + 65);
    EXPECT_GT (questionCentre.getGreen(), 180);
    EXPECT_LT (bypassCentre.getGreen(), 100);
}

// The meter's scale runs from -60 dB at the lower edge to +6 dB at the full height.
TEST (LevelMeter, BarHeightFollowsTheLevel)
{
    // The scale is 66 dB over the full 175 px, about 2.65 px per dB, but the bar is capped at the
    // inner height of 169 px (3 px kept at top and bottom). So −30 dB gives 30·175/66 ≈ 79.5 px
    // and 0 dB gives ≈ 159.1 px. +6 dB would reach 175 but is capped at 169, and values at or
    // below −60 dB, NaN and −infinity give 0.
    Gui::VerticalGradientMeter meter ([] { return 0.0f; });
    meter.setBounds (555, 200, 22, 175);
    const float inner = 175.0f - 6.0f;
    struct Case { float db; float expected; };
    const std::vector<Case> cases {
        { -100.0f, 0.0f },
        { -60.0f, 0.0f },
        { -61.0f, 0.0f },
        { -30.0f, 30.0f * 175.0f / 66.0f },
        { 0.0f, 60.0f * 175.0f / 66.0f },
        { 6.0f, inner },
        { 24.0f, inner },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f },
        { -std::numeric_limits<float>::infinity(), 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (meter.getBarHeight (c.db), c.expected, 1.0e-3f) << c.db << " dB";
}

TEST (LevelMeter, DrawsTheBarFromTheInnerLowerEdgeUpward)
{
    float level = -100.0f;
    // The lambda reads the level by reference, so each snapshot draws whatever the test last
    // assigned.
    Gui::VerticalGradientMeter meter ([&level] { return level; });
    meter.setBounds (0, 0, 22, 175);
    // Off screen it does not poll; a snapshot reads the level as it is.
    EXPECT_FALSE (meter.isTimerRunning());

    // Counts opaque, bright pixels down the middle column (x = 11 of 22), between rows 8 and 164.
    auto barPixels = [&meter]
    {
        const auto image = meter.createComponentSnapshot (meter.getLocalBounds());
        int count = 0;
        for (int y = 8; y < 165; ++y)
            if (image.getPixelAt (11, y).getAlpha() > 200 && image.getPixelAt (11, y).getBrightness() > 0.4f)
                ++count;
        return std::pair { count, image };
    };

    EXPECT_EQ (barPixels().first, 0);

    level = 0.0f;
    const auto [filled, image] = barPixels();
    // At 0 dB the top is 3 + 169 − 159.1 ≈ 12.9, truncated to 12, so about 165 − 12 = 153 rows are
    // filled; the tolerance of 3 allows for the rounded end.
    const auto expectedTop = 3.0f + 169.0f - 60.0f * 175.0f / 66.0f;
    EXPECT_NEAR (filled, 165 - static_cast<int> (expectedTop), 3);
    // Green at the bottom, red towards the top of the gradient.
    const auto low = image.getPixelAt (11, 160);
    EXPECT_GT (low.getGreen(), low.getRed());
    ComponentTest::render (meter, "level-meter-0db");
}

// At rest the meter costs nothing: it repaints only when the bar's drawn top moves by a pixel of
// the screen, and then only the strip it moved through.
TEST (LevelMeter, RepaintsOnlyTheStripTheBarMovedThrough)
{
    // Roughly 2.65 px per dB: 0.1 dB moves about 0.27 px, 0.3 dB about 0.8 px and 0.5 dB about
    // 1.33 px. At scale 2 those distances double in screen pixels, which is why −20.3 dB repaints
    // at 200 % but −20.1 dB does not.
    float level = -20.0f;
    Gui::VerticalGradientMeter meter ([&level] { return level; });
    meter.setBounds (0, 0, 22, 175);
    // Before the first paint, the whole meter.
    EXPECT_EQ (meter.areaToRepaint (level, 1.0f), meter.getLocalBounds());
    meter.createComponentSnapshot (meter.getLocalBounds()); // paints the bar at -20 dB

    struct Case { float db; float scale; bool repaints; };
    for (const auto& c : std::vector<Case> { { -20.0f, 1.0f, false },
                                              { -20.1f, 1.0f, false },   // a quarter of a pixel
                                              { -19.7f, 1.0f, false },   // most of a pixel
                                              { -19.5f, 1.0f, true },    // a pixel and a third
                                              { -20.1f, 2.0f, false },   // half a pixel at 200 %
                                              { -20.3f, 2.0f, true },
                                              { -14.0f, 1.0f, true } })
    {
        SCOPED_TRACE (juce::String (c.db) + " dB at " + juce::String (c.scale));
        const auto area = meter.areaToRepaint (c.db, c.scale);
        EXPECT_EQ (! area.isEmpty(), c.repaints);
        if (area.isEmpty())
            continue;
        // The strip spans the old and the new top and the bar's rounded end, nothing more.
        const auto oldTop = meter.lastPaintedTop;
        const auto newTop = meter.drawnBarTop (c.db, c.scale);
        EXPECT_LE ((float) area.getY(), juce::jmin (oldTop, newTop));
        EXPECT_GE ((float) area.getBottom(), juce::jmax (oldTop, newTop) + Gui::VerticalGradientMeter::cornerSize);
        EXPECT_LE (area.getHeight(), (int) std::abs (oldTop - newTop) + 14);
    }
}
