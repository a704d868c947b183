#include <gtest/gtest.h>

#include "GameTestHelpers.h"

#include "core/UiScale.h"
#include "ui/FontManager.h"
#include "ui/Picture.h"

#include <cmath>

using ComponentTest::pumpMessages;

//==============================================================================
TEST (UiScaleSteps, StepsClampAndFitTheWorkArea)
{
    struct StepCase { float from, up, down; };
    for (const auto& c : std::vector<StepCase> { { 1.0f, 1.25f, 0.75f }, { 0.5f, 0.75f, 0.5f }, { 2.0f, 2.0f, 1.5f },
                                                  { 1.1f, 1.25f, 1.0f }, { 1.2499999f, 1.5f, 1.0f }, { 7.0f, 2.0f, 1.5f } })
    {
        EXPECT_FLOAT_EQ (UiScale::stepUp (c.from), c.up) << c.from;
        EXPECT_FLOAT_EQ (UiScale::stepDown (c.from), c.down) << c.from;
    }

    for (const auto& [value, clamped] : std::vector<std::pair<float, float>> {
             { 0.1f, 0.5f }, { 3.0f, 2.0f }, { 1.3f, 1.3f }, { 0.0f, 1.0f }, { -2.0f, 1.0f },
             { std::numeric_limits<float>::quiet_NaN(), 1.0f }, { std::numeric_limits<float>::infinity(), 1.0f } })
        EXPECT_FLOAT_EQ (UiScale::clamp (value), clamped) << value;

    // The largest step at which 1043 x 722 fits 90 % of the work area (logical pixels).
    struct FitCase { int w, h; float expected; };
    for (const auto& c : std::vector<FitCase> { { 1366, 728, 0.75f },  // a laptop under a task bar
                                                 { 1366, 768, 0.75f },
                                                 { 1280, 1024, 1.0f },
                                                 { 1920, 1040, 1.25f },
                                                 { 2560, 1400, 1.5f },
                                                 { 3840, 2120, 2.0f },
                                                 { 1920, 1080 / 2, 0.5f },
                                                 { 640, 400, 0.5f } })
        EXPECT_FLOAT_EQ (UiScale::fittingStep (c.w, c.h, 1043, 722), c.expected) << c.w << " x " << c.h;
}

//==============================================================================
/** An editor as the host opens it, for a returning user. */
struct EditorScaleTest : public ::testing::Test
{
    void SetUp() override
    {
        ComponentTest::preferences().setValue ("tutorialskip", true);
        ComponentTest::preferences().removeValue ("uiscale");
        processor.prepareToPlay (48000.0, 512);
    }

    void TearDown() override { editor.reset(); }

    BandwrightAudioProcessorEditor& open()
    {
        editor.reset();
        editor.reset (dynamic_cast<BandwrightAudioProcessorEditor*> (processor.createEditor()));
        pumpMessages (60);
        return *editor;
    }

    static void expectScale (const BandwrightAudioProcessorEditor& e, float scale)
    {
        EXPECT_FLOAT_EQ (e.getUiScale(), scale);
        EXPECT_EQ (e.getWidth(), juce::roundToInt (1043 * scale));
        EXPECT_EQ (e.getHeight(), juce::roundToInt (722 * scale));
        // The game keeps its own size; one transform draws it larger or smaller.
        auto& game = const_cast<BandwrightAudioProcessorEditor&> (e).getGame();
        EXPECT_EQ (game.getBounds(), juce::Rectangle<int> (0, 0, 1043, 722));
        const auto drawn = e.getLocalArea (&game, game.getLocalBounds());
        EXPECT_LE (std::abs (drawn.getWidth() - e.getWidth()), 1);
        EXPECT_LE (std::abs (drawn.getHeight() - e.getHeight()), 1);
    }

    BandwrightAudioProcessor processor;
    std::unique_ptr<BandwrightAudioProcessorEditor> editor;
};

TEST_F (EditorScaleTest, OpensAtItsOwnScaleElseThePreferenceElseWhatFitsTheScreen)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    expectScale (open(), UiScale::fittingStep (display->userArea.getWidth(), display->userArea.getHeight(), 1043, 722));
    EXPECT_TRUE (editor->isResizable());
    // The first default is not a choice: the preference stays unset.
    EXPECT_FALSE (ComponentTest::preferences().containsKey ("uiscale"));

    ComponentTest::preferences().setValue ("uiscale", 0.75);
    processor.gameSettings.uiScale = 0.0f;
    expectScale (open(), 0.75f);
    EXPECT_FLOAT_EQ (processor.gameSettings.uiScale.load(), 0.75f);

    // The instance's own scale (from the host's project) wins over the preference.
    processor.gameSettings.uiScale = 1.25f;
    expectScale (open(), 1.25f);

    ComponentTest::preferences().setValue ("uiscale", "rubbish");
    processor.gameSettings.uiScale = 0.0f;
    expectScale (open(), 1.0f);
}

TEST_F (EditorScaleTest, KeysMenuAndCornerChangeTheScaleAndRememberIt)
{
    auto& e = open();
    e.setUiScale (1.0f);
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    struct KeyCase { juce::KeyPress key; float expected; };
    const std::vector<KeyCase> cases {
        { juce::KeyPress ('=', ctrl, '='), 1.25f },
        { juce::KeyPress ('+', ctrl | juce::ModifierKeys::shiftModifier, '+'), 1.5f },
        { juce::KeyPress (juce::KeyPress::numberPadAdd, ctrl, 0), 2.0f },
        { juce::KeyPress ('=', ctrl, '='), 2.0f },
        { juce::KeyPress ('-', ctrl, '-'), 1.5f },
        { juce::KeyPress (juce::KeyPress::numberPadSubtract, ctrl, 0), 1.25f },
        { juce::KeyPress ('0', ctrl, '0'), 1.0f },
        { juce::KeyPress ('-', ctrl, '-'), 0.75f },
        { juce::KeyPress ('-', ctrl, '-'), 0.5f },
        { juce::KeyPress ('-', ctrl, '-'), 0.5f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key.getTextDescription());
        EXPECT_TRUE (e.keyPressed (c.key));
        expectScale (e, c.expected);
        EXPECT_FLOAT_EQ ((float) ComponentTest::preferences().getDoubleValue ("uiscale"), c.expected);
        EXPECT_FLOAT_EQ (processor.gameSettings.uiScale.load(), c.expected);
    }
    // Without Ctrl the same keys are not the window's.
    EXPECT_FALSE (e.keyPressed (juce::KeyPress ('-', {}, '-')));
    expectScale (e, 0.5f);

    // The zoom menu: the six steps, the current one ticked; a choice applies and is remembered.
    auto& zoom = e.getZoomButton();
    EXPECT_EQ (zoom.getButtonText(), "50 %");
    juce::StringArray items;
    juce::String ticked;
    const auto menu = zoom.createMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        items.add (it.getItem().text);
        if (it.getItem().isTicked)
            ticked = it.getItem().text;
    }
    EXPECT_EQ (items.joinIntoString (","), "50 %,75 %,100 %,125 %,150 %,200 %");
    EXPECT_EQ (ticked, "50 %");
    zoom.onScaleChosen (1.5f);
    expectScale (e, 1.5f);
    EXPECT_EQ (zoom.getButtonText(), "150 %");

    // The resize corner (or the host) sets a size through the editor's constrainer: the aspect
    // is kept, the width decides, within 50 … 200 %.
    e.setBoundsConstrained ({ 0, 0, 1304, 600 });
    EXPECT_NEAR (e.getUiScale(), (float) e.getWidth() / 1043.0f, 1.0e-4f);
    EXPECT_NEAR ((float) e.getHeight(), 722.0f * e.getUiScale(), 1.0f);
    EXPECT_NEAR ((float) ComponentTest::preferences().getDoubleValue ("uiscale"), e.getUiScale(), 1.0e-4f);
    e.setBoundsConstrained ({ 0, 0, 5000, 5000 });
    EXPECT_FLOAT_EQ (e.getUiScale(), 2.0f);
    EXPECT_EQ (e.getWidth(), 2086);
    e.setBoundsConstrained ({ 0, 0, 100, 100 });
    EXPECT_NEAR (e.getUiScale(), 0.5f, 1.0e-3f);
}

// At 150 % the point where a playback button is drawn finds that button (JUCE's hit-testing through
// the transform), and a click there lights it. (The real window is tests/e2e/standalone_scale.sh.)
TEST_F (EditorScaleTest, ClicksAt150PercentLandOnTheButtonsDrawnThere)
{
    auto& e = open();
    e.setVisible (true); // as in a host's window
    e.setUiScale (1.5f);
    auto& panel = e.getGame().playbackControl;
    const std::vector<std::pair<PlaybackStateButton*, playbackState>> buttons {
        { &panel.questionButton, question }, { &panel.responseButton, response }, { &panel.bypassButton, bypass }
    };
    for (const auto& [button, mode] : buttons)
    {
        SCOPED_TRACE (button->getButtonText());
        const auto drawn = e.getGame().getLocalArea (button, button->getLocalBounds()).toFloat() * 1.5f;
        // Where the user sees the button: the centre and a point near each corner.
        for (const auto point : { drawn.getCentre(), drawn.getTopLeft() + juce::Point<float> (6, 6),
                                  drawn.getBottomRight() - juce::Point<float> (6, 6) })
        {
            auto* hit = e.getComponentAt (point);
            EXPECT_TRUE (hit == button || (hit != nullptr && button->isParentOf (hit)))
                << point.toString() << " finds " << (hit != nullptr ? typeid (*hit).name() : "nothing");
        }
        // The unscaled spot of the button is not it (except where the two overlap).
        const auto unscaled = drawn.getCentre() / 1.5f;
        if (! drawn.contains (unscaled))
        {
            EXPECT_NE (e.getComponentAt (unscaled), button);
        }

        // The click goes to whatever is found there.
        auto* target = dynamic_cast<juce::Button*> (e.getComponentAt (drawn.getCentre()));
        ASSERT_NE (target, nullptr);
        ComponentTest::click (*target);
        EXPECT_TRUE (button->isSelected);
        EXPECT_EQ (processor.gameSettings.currentPlaybackState, mode);
    }
}

//==============================================================================
// The score shares the timer dial with the countdown: its text stays inside the dial's minute
// marks for every score up to three digits. The window's scale is one transform, so what holds
// here holds at every scale.
TEST (ScoreInsideTheDial, TextStaysInsideTheMinuteMarks)
{
    BandwrightAudioProcessor processor;
    auto game = ComponentTest::openGameForReturningUser (processor);
    const auto dial = game->sessionTimer.getBounds().toFloat();
    // timer_dial.svg: 229 pixels wide, the marks begin at radius 87 (quarters) and 93.
    const auto markRadius = 87.0f * dial.getWidth() / 229.0f;

    for (const auto* score : { "0 OF 0 CORRECT", "1 OF 1 CORRECT", "99 OF 100 CORRECT", "888 OF 999 CORRECT" })
    {
        auto& label = game->scoreLabel;
        label.setText (score, juce::dontSendNotification);
        const auto text = label.getText();
        SCOPED_TRACE (text);
        const auto font = label.getFont();
        const auto area = label.getBorderSize().subtractedFrom (label.getBounds()).toFloat();
        // A label shrinks text that is too wide down to its minimum horizontal scale.
        const auto width = juce::jmin (juce::GlyphArrangement::getStringWidth (font, text), area.getWidth());
        ASSERT_GT (label.getMinimumHorizontalScale(), 0.0f);
        ASSERT_LE (juce::GlyphArrangement::getStringWidth (font, text) * label.getMinimumHorizontalScale(), area.getWidth());
        const auto height = font.getHeight();
        auto box = juce::Rectangle<float> (width, height);
        box = label.getJustificationType().appliedToRectangle (box, area);

        for (const auto corner : { box.getTopLeft(), box.getTopRight(), box.getBottomLeft(), box.getBottomRight() })
            EXPECT_LT (corner.getDistanceFrom (dial.getCentre()), markRadius)
                << "corner " << corner.toString() << " of " << box.toString();
    }
}

//==============================================================================
namespace
{
/** Pixels on a row of an image whose brightness lies strictly between the two sides of an
    edge: the edge's width. The row runs from x0 (outside) towards x1 (the outline). */
int edgeWidth (const juce::Image& image, int y, int x0, int x1)
{
    float low = 1.0f, high = 0.0f;
    for (int x = x0; x != x1; x += (x1 > x0 ? 1 : -1))
    {
        low = juce::jmin (low, image.getPixelAt (x, y).getPerceivedBrightness());
        high = juce::jmax (high, image.getPixelAt (x, y).getPerceivedBrightness());
    }
    const auto lowLimit = low + 0.15f * (high - low);
    const auto highLimit = low + 0.85f * (high - low);
    int count = 0;
    int x = x0;
    // Walk to the first rise and count the pixels on the slope.
    while (x != x1 && image.getPixelAt (x, y).getPerceivedBrightness() <= lowLimit)
        x += (x1 > x0 ? 1 : -1);
    while (x != x1 && image.getPixelAt (x, y).getPerceivedBrightness() < highLimit)
    {
        ++count;
        x += (x1 > x0 ? 1 : -1);
    }
    return count;
}

/** The largest brightness step between neighbours on a row, as a share of the row's range: near
    1 for a hard edge, about half that for an edge blurred over two pixels. */
float steepestStep (const juce::Image& image, int y, int x0, int x1)
{
    float low = 1.0f, high = 0.0f, step = 0.0f;
    for (int x = x0; x < x1; ++x)
    {
        const auto b = image.getPixelAt (x, y).getPerceivedBrightness();
        low = juce::jmin (low, b);
        high = juce::jmax (high, b);
        step = juce::jmax (step, std::abs (image.getPixelAt (x + 1, y).getPerceivedBrightness() - b));
    }
    return high > low ? step / (high - low) : 0.0f;
}
} // namespace

TEST (CrispAtEveryScale, PicturesUseTheirTwiceSizeAboveTheirOwnSize)
{
    Gui::Picture dial;
    dial.setPicture ("timer_dial_png");
    ASSERT_EQ (dial.getImage().getWidth(), 229);
    EXPECT_EQ (dial.imageForScreenWidth (180.0f).getWidth(), 229);
    EXPECT_EQ (dial.imageForScreenWidth (229.0f).getWidth(), 229);
    EXPECT_EQ (dial.imageForScreenWidth (360.0f).getWidth(), 458);

    // Every picture the game shows has its twin at twice the size.
    for (const auto* name : { "main_background_png", "stats_background_png", "timer_dial_png", "meter_frame_png",
                              "welcome_banner_png", "level_locked_png", "level_open_png", "star_png", "arrow_png",
                              "arrow_diagonal_png" })
    {
        SCOPED_TRACE (name);
        const auto own = Gui::Picture::embedded (name);
        const auto twin = Gui::Picture::embedded ((juce::String (name).dropLastCharacters (4) + "_2x_png").toRawUTF8());
        ASSERT_TRUE (own.isValid() && twin.isValid());
        EXPECT_EQ (twin.getWidth(), own.getWidth() * 2);
        EXPECT_EQ (twin.getHeight(), own.getHeight() * 2);
    }
}

// At 200 % an outline of a picture and an edge of a glyph are as sharp as at 100 %: an upscaled
// picture would spread each edge over twice as many pixels.
TEST (CrispAtEveryScale, EdgesAt200PercentAreAsSharpAsAt100)
{
    ComponentTest::Backdrop backdrop;
    backdrop.setBounds (0, 0, 220, 220);
    SessionTimer timer;
    timer.setBounds (20, 20, 180, 180);
    backdrop.addAndMakeVisible (timer);
    const auto at100 = backdrop.createComponentSnapshot (backdrop.getLocalBounds(), true, 1.0f);
    const auto at200 = backdrop.createComponentSnapshot (backdrop.getLocalBounds(), true, 2.0f);
    // The dial's outer ring, met from the left on its middle row.
    const auto ring100 = edgeWidth (at100, 110, 10, 35);
    const auto ring200 = edgeWidth (at200, 220, 20, 70);
    EXPECT_GE (ring100, 1);
    EXPECT_LE (ring200, ring100 + 1) << "100 %: " << ring100 << ", 200 %: " << ring200;
    const auto ringStep100 = steepestStep (at100, 110, 10, 35);
    const auto ringStep200 = steepestStep (at200, 220, 20, 70);
    EXPECT_GE (ringStep200, 0.85f * ringStep100) << "100 %: " << ringStep100 << ", 200 %: " << ringStep200;

    // A glyph of the pixel font: the left stem of "H".
    juce::Label label ({}, "H");
    label.setFont (Gui::pixelFont (24.0f));
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::black);
    label.setJustificationType (juce::Justification::centred);
    label.setBounds (0, 0, 40, 40);
    const auto glyph100 = label.createComponentSnapshot (label.getLocalBounds(), true, 1.0f);
    const auto glyph200 = label.createComponentSnapshot (label.getLocalBounds(), true, 2.0f);
    const auto stem100 = edgeWidth (glyph100, 20, 0, 20);
    const auto stem200 = edgeWidth (glyph200, 40, 0, 40);
    EXPECT_LE (stem200, stem100 + 1) << "100 %: " << stem100 << ", 200 %: " << stem200;
    EXPECT_GE (steepestStep (glyph200, 40, 0, 40), 0.8f * steepestStep (glyph100, 20, 0, 20));
}

//==============================================================================
// Review pictures of the game, the journey, the profile and a popup at 75, 100, 150 and 200 %.
// Each, shrunk back to 100 %, matches the 100 % picture: everything scaled together.
TEST_F (EditorScaleTest, ReviewPicturesAtFourScales)
{
    const std::vector<std::pair<juce::String, std::function<void (Game&)>>> screens {
        { "game", [] (Game&) {} },
        { "journey", [] (Game& game) { ComponentTest::click (game.journeyButton); } },
        { "profile", [] (Game& game) { ComponentTest::click (game.profileButton); } },
        { "inactivity-popup", [] (Game& game)
          {
              // Idle game ticks until the game asks whether anyone is there.
              for (int i = 0; i < 200 && game.overlays.top() == nullptr; ++i)
                  game.getSession().gameTick();
              EXPECT_NE (game.overlays.top(), nullptr);
          } },
    };
    for (const auto& [name, show] : screens)
    {
        SCOPED_TRACE (name);
        auto& e = open();
        e.setUiScale (1.0f);
        show (e.getGame());
        pumpMessages (60);
        const auto reference = e.createComponentSnapshot (e.getLocalBounds(), true, 1.0f);
        for (const auto scale : { 0.75f, 1.0f, 1.5f, 2.0f })
        {
            e.setUiScale (scale);
            const auto image = ComponentTest::render (e, "scaled-" + name + "-" + juce::String (juce::roundToInt (scale * 100)));
            ASSERT_EQ (image.getWidth(), juce::roundToInt (1043 * scale));

            // Shrunk back to 100 %, the picture matches the 100 % one: everything scaled together.
            const auto back = image.rescaled (1043, 722, juce::Graphics::highResamplingQuality);
            double difference = 0.0;
            for (int y = 0; y < 722; y += 3)
                for (int x = 0; x < 1043; x += 3)
                    difference += std::abs (back.getPixelAt (x, y).getPerceivedBrightness() - reference.getPixelAt (x, y).getPerceivedBrightness());
            EXPECT_LT (difference / ((722 / 3) * (1043 / 3)), 0.03) << "at " << scale;
        }
    }
}
