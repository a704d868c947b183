/*
 * Checks the game's look: embedded PNG pictures must decode at their sizes, leave plain background
 * where live components sit, and frame the panels. It also checks the shared pixel font and its
 * kerning helper, the named palette colours, installing the default look-and-feel, and the drawing
 * of PageChangeButton and GradientRect, read back from component snapshots. Shared helpers load
 * pictures through ImageCache, map editor rectangles into picture pixels with editorToPicture, and
 * compare colours by their largest channel difference. A final test writes PNG sheets, with
 * component rectangles outlined, into the folder TestSupport gives, for a person to inspect.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "BinaryData.h"
#include "support/TestSupport.h"
#include "ui/CustomLookAndFeel.h"
#include "ui/FontManager.h"
#include "ui/GradientRect.h"
#include "ui/PageChangeButton.h"

#include "ui/Palette.h"

#include <cmath>
#include <vector>

namespace
{
// One row per BinaryData PNG: a name used in trace messages and output file names, the embedded
// bytes and their count, and the width and height the decoded image must have.
struct EmbeddedPicture
{
    const char* name;
    const char* data;
    int size;
    int width, height;
};

// The function-local static is built on first call and shared by the decoding test and the sheet
// writer; it is returned by const reference, so callers never copy it.
const std::vector<EmbeddedPicture>& embeddedPictures()
{
    static const std::vector<EmbeddedPicture> pictures {
        { "main_background", BinaryData::main_background_png, BinaryData::main_background_pngSize, 1300, 900 },
        { "stats_background", BinaryData::stats_background_png, BinaryData::stats_background_pngSize, 1300, 900 },
        { "timer_dial", BinaryData::timer_dial_png, BinaryData::timer_dial_pngSize, 229, 229 },
        { "meter_frame", BinaryData::meter_frame_png, BinaryData::meter_frame_pngSize, 27, 225 },
        { "welcome_banner", BinaryData::welcome_banner_png, BinaryData::welcome_banner_pngSize, 537, 142 },
        { "level_locked", BinaryData::level_locked_png, BinaryData::level_locked_pngSize, 166, 166 },
        { "level_open", BinaryData::level_open_png, BinaryData::level_open_pngSize, 166, 166 },
        { "star", BinaryData::star_png, BinaryData::star_pngSize, 28, 28 },
        { "arrow", BinaryData::arrow_png, BinaryData::arrow_pngSize, 31, 25 },
        { "arrow_diagonal", BinaryData::arrow_diagonal_png, BinaryData::arrow_diagonal_pngSize, 25, 25 },
    };
    return pictures;
}

// ImageCache may hand back an image it already decoded from the same data, so tests that load the
// same picture again need not decode it twice; bytes that fail to decode give an invalid image,
// which callers check with isValid.
juce::Image loadPicture (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

// The full-screen pictures are drawn scaled from 1300 wide to the 1043-wide editor.
constexpr double editorToPicture = 1300.0 / 1043.0;

// Scales by 1300 / 1043 (about 1.246) and rounds outwards so the result covers every picture pixel
// the editor area touches, e.g. editor {648, 200, 180, 180} becomes x 807.67 → 807, y 249.28 →
// 249, right 1032.02 → 1033, bottom 473.63 → 474, so {807, 249, 226, 225}.
juce::Rectangle<int> toPicture (juce::Rectangle<int> editorArea)
{
    return editorArea.toDouble().transformedBy (juce::AffineTransform::scale (editorToPicture))
        .getSmallestIntegerContainer();
}

// Made visible before painting so the snapshot shows the component as drawn on screen; with scale
// 8 the image is eight times larger in each direction, and the ARGB conversion gives every
// snapshot the same format and a readable alpha.
juce::Image snapshot (juce::Component& c, float scale = 1.0f)
{
    c.setVisible (true);
    return c.createComponentSnapshot (c.getLocalBounds(), true, scale)
        .convertedToFormat (juce::Image::ARGB);
}

// The largest absolute difference over red, green, blue and alpha, each 0 to 255; colours
// differing by 3 in red and 1 in alpha are 3 apart. Tests allow 1 to 4 for gradient and
// anti-aliasing rounding.
int channelDistance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()),
                       std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()),
                       std::abs (a.getAlpha() - b.getAlpha()) });
}

// Exact per-pixel comparison: different bounds fail at once, and the scan stops at the first
// differing pixel.
bool imagesEqual (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// Yellow, pale cyan and the colours between them are the only bright-green pixels in the artwork.
bool isOutlineColour (juce::Colour c)
{
    // Both green and alpha must exceed 0xc0, i.e. 192 out of 255.
    return c.getGreen() > 0xc0 && c.getAlpha() > 0xc0;
}

// Counts the pixels in `area` that differ from the plain background by more than a rounding step.
int countNonBackgroundPixels (const juce::Image& picture, juce::Rectangle<int> area, juce::Colour background)
{
    int count = 0;
    // Clipping keeps the scan inside the picture, so a rectangle expanded past an edge is simply
    // cut there rather than read out of bounds.
    area = area.getIntersection (picture.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (channelDistance (picture.getPixelAt (x, y), background) > 2)
                ++count;
    return count;
}
} // namespace

//==============================================================================
TEST (LookPictures, EveryEmbeddedPictureDecodesAtItsSize)
{
    for (const auto& picture : embeddedPictures())
    {
        SCOPED_TRACE (picture.name);
        const auto image = loadPicture (picture.data, picture.size);
        // ASSERT_TRUE returns from the whole test, so an undecodable picture also skips the size
        // checks of every later picture.
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), picture.width);
        EXPECT_EQ (image.getHeight(), picture.height);
    }
}

TEST (LookPictures, MeterFrameIsTransparentInsideAndOutlinedAtItsEdges)
{
    const auto frame = loadPicture (BinaryData::meter_frame_png, BinaryData::meter_frame_pngSize);
    // Once valid, the scan below covers x 7 to 19 and y 12 to 212 of the 27 × 225 frame; ASSERT_EQ
    // ends the test at the first pixel that is not fully transparent.
    ASSERT_TRUE (frame.isValid());

    // The meter's bar shows through everything inside the outline.
    for (int y = 12; y < frame.getHeight() - 12; ++y)
        for (int x = 7; x < frame.getWidth() - 7; ++x)
            ASSERT_EQ (frame.getPixelAt (x, y).getAlpha(), 0) << "at " << x << ", " << y;

    // For a height of 225 this is row 112; columns 2 and 24 sit three pixels inside each side
    // edge.
    const int midY = frame.getHeight() / 2;
    EXPECT_TRUE (isOutlineColour (frame.getPixelAt (2, midY)));
    EXPECT_TRUE (isOutlineColour (frame.getPixelAt (frame.getWidth() - 3, midY)));
}

TEST (LookPictures, MainBackgroundLeavesLiveComponentsOnPlainBackground)
{
    const auto picture = loadPicture (BinaryData::main_background_png, BinaryData::main_background_pngSize);
    ASSERT_TRUE (picture.isValid());
    // The main screen uses gameBackground, which is a different constant from the background the
    // stats screen is tested against.
    const juce::Colour background (Gui::Palette::gameBackground);

    const struct { const char* what; juce::Rectangle<int> editorArea; } clearAreas[] {
        { "session timer", { 648, 200, 180, 180 } },
        { "score label", { 678, 225, 150, 100 } },
        { "journey button", { 653, 100, 170, 40 } },
        { "profile button", { 853, 100, 170, 40 } },
        { "version label", { 863, 682, 180, 30 } },
        { "update notice", { 368, 682, 330, 30 } },
    };
    // expanded (2) adds a two-picture-pixel margin around each scaled area, so artwork touching
    // the component's rectangle also fails; the stats test checks without this margin.
    for (const auto& area : clearAreas)
        EXPECT_EQ (countNonBackgroundPixels (picture, toPicture (area.editorArea).expanded (2), background), 0) << area.what;
}

TEST (LookPictures, MainBackgroundFramesSurroundThePanels)
{
    const auto picture = loadPicture (BinaryData::main_background_png, BinaryData::main_background_pngSize);
    ASSERT_TRUE (picture.isValid());

    // Looks outwards from the middle of each side of `editorArea` for the frame's outline.
    auto outlineDistance = [&] (juce::Rectangle<int> editorArea, juce::Point<int> direction) -> int
    {
        // Walks outwards from the middle of the side named by direction, starting on that side's
        // edge, and returns how many steps it took to reach the first outline-coloured pixel, or
        // -1 within 90 steps; -1 always fails the greater-than-4 checks below.
        const auto centre = toPicture (editorArea).getCentre();
        const auto area = toPicture (editorArea);
        // For direction {-1, 0} the walk starts at the area's left edge on its centre row; for {0,
        // 1} at its bottom edge on its centre column.
        juce::Point<int> p { direction.x < 0 ? area.getX() : direction.x > 0 ? area.getRight() : centre.x,
                             direction.y < 0 ? area.getY() : direction.y > 0 ? area.getBottom() : centre.y };
        for (int step = 0; step < 90; ++step, p += direction)
            if (isOutlineColour (picture.getPixelAt (p.x, p.y)))
                return step;
        return -1;
    };

    const juce::Point<int> directions[] { { -1, 0 }, { 1, 0 }, { 0, -1 }, { 0, 1 } };

    // What the upper frame holds: the playback panel's buttons, knob and labels, and the meter.
    const juce::Rectangle<int> upperContent { 230, 200, 347, 180 };
    const juce::Rectangle<int> responsePanel { 200, 432, 630, 190 };
    // On all four sides the outline must lie more than 4 picture pixels from the content, and
    // within 80 for the upper frame but within 40 for the response panel.
    for (auto dir : directions)
    {
        SCOPED_TRACE (juce::String (dir.x) + ", " + juce::String (dir.y));
        const auto upper = outlineDistance (upperContent, dir);
        EXPECT_GT (upper, 4);
        EXPECT_LT (upper, 80);
        const auto lower = outlineDistance (responsePanel, dir);
        EXPECT_GT (lower, 4);
        EXPECT_LT (lower, 40);
    }
}

TEST (LookPictures, StatsBackgroundLeavesGraphsAndTimeRowsOnPlainBackground)
{
    const auto picture = loadPicture (BinaryData::stats_background_png, BinaryData::stats_background_pngSize);
    ASSERT_TRUE (picture.isValid());
    const juce::Colour background (Gui::Palette::background);

    const struct { const char* what; juce::Rectangle<int> editorArea; } clearAreas[] {
        { "accuracy graph", { 521, 131, 378, 217 } },
        { "practice graph", { 142, 160, 308, 238 } },
        { "time rows", { 200, 470, 300, 90 } },
        { "back button", { 20, 17, 180, 40 } },
    };
    for (const auto& area : clearAreas)
        EXPECT_EQ (countNonBackgroundPixels (picture, toPicture (area.editorArea), background), 0) << area.what;
}

//==============================================================================
TEST (LookFont, SharedFontIsTheEmbeddedPixelFace)
{
    // Two calls return the same object, so every user shares one font instance.
    auto& first = FontManager::getOffbitFontBold();
    auto& second = FontManager::getOffbitFontBold();
    EXPECT_EQ (&first, &second);

    auto typeface = first.getTypefacePtr();
    ASSERT_NE (typeface, nullptr);
    EXPECT_TRUE (typeface->getName().startsWith ("Galmuri11")) << typeface->getName();

    // Laid-out text uses the pixel face itself: its outlines are made of straight pixel edges
    // only, so any fallback face (with curves in B, D, R, G) would show up here.
    juce::GlyphArrangement glyphs;
    // Laid out with the 0.12 kerning the game uses, at height 24, so the outline has enough edges
    // to count.
    glyphs.addLineOfText (first.withExtraKerningFactor (0.12f).withHeight (24.0f), "BANDWRIGHT GO 0123", 0.0f, 0.0f);
    juce::Path outline;
    glyphs.createPath (outline);
    ASSERT_FALSE (outline.isEmpty());

    int lines = 0, curves = 0;
    // Only lineTo and curve elements are counted; startNewSubPath and closePath elements pass
    // without effect.
    for (juce::Path::Iterator it (outline); it.next();)
    {
        if (it.elementType == juce::Path::Iterator::lineTo)
            ++lines;
        else if (it.elementType == juce::Path::Iterator::quadraticTo || it.elementType == juce::Path::Iterator::cubicTo)
            ++curves;
    }
    EXPECT_GT (lines, 50);
    EXPECT_EQ (curves, 0);
}

TEST (LookPalette, NamedColoursHoldTheGameValues)
{
    // The stored look: every screen takes its colours from these names.
    const struct { juce::uint32 named, expected; } table[] {
        { Gui::Palette::background, 0xff06201e },    { Gui::Palette::gameBackground, 0xff06201d },
        { Gui::Palette::overlay, 0xe606201e },       { Gui::Palette::textTeal, 0xff87d7d2 },
        { Gui::Palette::accentYellow, 0xfff3d54b },  { Gui::Palette::green, 0xff52df71 },
        { Gui::Palette::paleCyan, 0xff81fee9 },      { Gui::Palette::outlineYellow, 0xffffe845 },
        { Gui::Palette::sliderTeal, 0xff27aba3 },    { Gui::Palette::buttonDark, 0xff104542 },
        { Gui::Palette::buttonLime, 0xffb8e046 },
    };
    for (const auto& row : table)
        EXPECT_EQ (row.named, row.expected);
}

TEST (LookFont, PixelFontHelperCarriesTheGameKerning)
{
    const auto font = Gui::pixelFont (17.0f);
    EXPECT_FLOAT_EQ (font.getHeight(), 17.0f);
    EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.12f);
    EXPECT_EQ (font.getTypefaceName(), FontManager::getOffbitFontBold().getTypefaceName());
    EXPECT_FLOAT_EQ (Gui::pixelFont().getExtraKerningFactor(), 0.12f);
}

TEST (LookFont, CopiesDoNotChangeTheSharedFont)
{
    auto& shared = FontManager::getOffbitFontBold();
    const auto heightBefore = shared.getHeight();
    const auto kerningBefore = shared.getExtraKerningFactor();

    // The copy and the derived font are changed in ways the shared font must not see; derived must
    // still point at the same typeface.
    auto copy = shared;
    copy.setHeight (heightBefore + 31.0f);
    copy.setExtraKerningFactor (0.12f);
    const auto derived = shared.withExtraKerningFactor (0.12f).withHeight (17.0f);

    EXPECT_FLOAT_EQ (shared.getHeight(), heightBefore);
    EXPECT_FLOAT_EQ (shared.getExtraKerningFactor(), kerningBefore);
    EXPECT_FLOAT_EQ (derived.getHeight(), 17.0f);
    EXPECT_EQ (derived.getTypefacePtr(), shared.getTypefacePtr());
}

//==============================================================================
TEST (LookAndFeelDefault, InstalledWhileAliveAndRemovedAfter)
{
    // Created before the look-and-feel exists, so the checks show that an existing component picks
    // up the new default too.
    juce::Label unstyled;
    const void* installed = nullptr;
    {
        CustomLookAndFeel look;
        // Stored as an address only; after the block ends the object is gone and the pointer is
        // compared, never dereferenced.
        installed = &look;
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &look);
        EXPECT_EQ (&unstyled.getLookAndFeel(), &look);
        // It keeps JUCE's standard dark scheme: unstyled labels get its default text colour.
        EXPECT_EQ (unstyled.findColour (juce::Label::textColourId),
                   juce::LookAndFeel_V4().findColour (juce::Label::textColourId));
    }
    // After destruction neither the default nor the label may still refer to the destroyed object.
    EXPECT_NE (static_cast<const void*> (&juce::LookAndFeel::getDefaultLookAndFeel()), installed);
    EXPECT_NE (static_cast<const void*> (&unstyled.getLookAndFeel()), installed);
}

//==============================================================================
TEST (LookPageChangeButton, GradientRunsTealToGreenOverFirstHundredPixels)
{
    PageChangeButton button ("MY PROFILE");
    button.setBounds (0, 0, 170, 40);
    const auto image = snapshot (button);

    const juce::Colour teal (Gui::Palette::textTeal), green (Gui::Palette::green);
    // Pixel centres fix the gradient position over x 0 to 100: x 1 reads as teal, and x 3 has
    // centre 3.5, i.e. 3.5 % of the way, 0.035.
    EXPECT_LE (channelDistance (image.getPixelAt (1, 20), teal), 3);
    EXPECT_LE (channelDistance (image.getPixelAt (3, 20), teal.interpolatedWith (green, 0.035f)), 3);

    // Halfway along the gradient the colour is halfway between its ends.
    EXPECT_LE (channelDistance (image.getPixelAt (50, 4), teal.interpolatedWith (green, 0.505f)), 3);

    // Beyond x = 100 it is plain green, above and below the label, up to the pill's right end.
    for (int x = 101; x < 150; ++x)
    {
        // Rows 3 and 36 lie above and below the label text, so only the fill is sampled.
        EXPECT_LE (channelDistance (image.getPixelAt (x, 3), green), 1) << "x " << x;
        EXPECT_LE (channelDistance (image.getPixelAt (x, 36), green), 1) << "x " << x;
    }

    // A pill: the corners stay transparent.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    // Opposite corners (0, 0) and (169, 39) of the 170 × 40 button lie outside the rounded ends.
    EXPECT_EQ (image.getPixelAt (169, 39).getAlpha(), 0);
}

TEST (LookPageChangeButton, LabelIsBlackAndLooksTheSameHoveredOrPressed)
{
    PageChangeButton button ("JOURNEY");
    button.setBounds (0, 0, 170, 40);
    const auto idle = snapshot (button);

    // Counting exact black pixels shows the label is drawn in pure black; more than 40 rules out a
    // stray pixel.
    int black = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 170; ++x)
            if (idle.getPixelAt (x, y) == juce::Colours::black)
                ++black;
    EXPECT_GT (black, 40);

    // Hovered and pressed states must produce pixel-identical snapshots to the idle one.
    button.setState (juce::Button::buttonOver);
    EXPECT_TRUE (imagesEqual (snapshot (button), idle));
    button.setState (juce::Button::buttonDown);
    EXPECT_TRUE (imagesEqual (snapshot (button), idle));
}

TEST (LookPageChangeButton, OnlyTheTextMemberIsDrawn)
{
    PageChangeButton button ("JOURNEY");
    button.setBounds (0, 0, 170, 40);
    EXPECT_EQ (button.text, "JOURNEY");
    EXPECT_EQ (button.getButtonText(), "JOURNEY");
    const auto before = snapshot (button);

    // Changing the button text alone leaves the drawing unchanged, while changing the text member
    // changes it.
    button.setButtonText ("BACK");
    EXPECT_TRUE (imagesEqual (snapshot (button), before));

    button.text = "BACK";
    EXPECT_FALSE (imagesEqual (snapshot (button), before));
}

//==============================================================================
namespace
{
// Where the outline crosses the diagonal from the top-left corner, in unscaled pixels:
// for a corner of size c drawn at (0, 0) that is c * (1 - 1/sqrt 2).
double outlineCrossingOnDiagonal (int width, int height)
{
    // Drawing at 8× puts the outline crossing within an eighth of a pixel before the result is
    // divided back.
    constexpr float scale = 8.0f;
    GradientRect rect;
    rect.setBounds (0, 0, width, height);
    const auto image = snapshot (rect, scale);
    const juce::Colour background (Gui::Palette::background);

    double weighted = 0.0, total = 0.0;
    // Half the smaller side keeps the diagonal walk inside the top-left quarter, away from other
    // corners.
    const int limit = juce::jmin (image.getWidth(), image.getHeight()) / 2;
    for (int t = 0; t < limit; ++t)
    {
        const auto c = image.getPixelAt (t, t);
        // Weight is how much greener than the background each diagonal pixel is; darker pixels
        // weigh 0.
        const double weight = juce::jmax (0, c.getGreen() - background.getGreen());
        // t + 0.5 is the pixel centre, so the weighted mean is a sub-pixel position; dividing by
        // scale below converts it back to unscaled pixels, and -1 means no pixel was greener.
        weighted += weight * (t + 0.5);
        total += weight;
    }
    return total > 0.0 ? weighted / total / scale : -1.0;
}
} // namespace

TEST (LookGradientRect, CornerSizeIsTenthOfHeightInWholePixels)
{
    // Height / 10 truncated: 200 → 20, 45 → 4.5 → 4, 433 → 43.3 → 43; a corner of 20 crosses the
    // diagonal at 20 × 0.2929 ≈ 5.86 px.
    const struct { int width, height; double corner; } cases[] {
        { 300, 200, 20.0 },
        { 300, 45, 4.0 },   // 4.5 rounded down
        { 625, 433, 43.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        // One pixel of corner size moves the crossing by 0.29 px, half a pixel by 0.15 px.
        const double expected = c.corner * (1.0 - 1.0 / std::sqrt (2.0));
        // A tolerance of 0.07 is under the 0.15 px a half-pixel corner change would cause, so
        // rounding up instead of down fails.
        EXPECT_NEAR (outlineCrossingOnDiagonal (c.width, c.height), expected, 0.07);
    }
}

TEST (LookGradientRect, DarkFillAndOutlineFromYellowDownToCyan)
{
    GradientRect rect;
    rect.setBounds (0, 0, 625, 433);
    const auto image = snapshot (rect);

    // (312, 216) is the centre of the 625 × 433 rectangle; (2, 2) lies in the cut-off corner, also
    // background.
    EXPECT_EQ (image.getPixelAt (312, 216), juce::Colour (Gui::Palette::background));
    EXPECT_EQ (image.getPixelAt (2, 2), juce::Colour (Gui::Palette::background));   // outside the rounded corner

    // Top, bottom and middle of the left side sample the vertical gradient at 0, 1 and about 0.5.
    const auto top = image.getPixelAt (312, 0);
    const auto bottom = image.getPixelAt (312, 432);
    const auto left = image.getPixelAt (0, 216);
    EXPECT_LE (channelDistance (top, juce::Colour (Gui::Palette::outlineYellow)), 4);
    EXPECT_LE (channelDistance (bottom, juce::Colour (Gui::Palette::paleCyan)), 4);
    EXPECT_LE (channelDistance (left, juce::Colour (Gui::Palette::outlineYellow).interpolatedWith (juce::Colour (Gui::Palette::paleCyan), 0.5f)), 4);
}

//==============================================================================
namespace
{
// A 1-pixel rectangle with its name in 11-point type just inside the top-left; the text box
// extends 200 px past the rectangle so names wider than a narrow box still show.
void outline (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour, const juce::String& label)
{
    g.setColour (colour);
    g.drawRect (area, 1);
    g.setFont (juce::FontOptions (11.0f));
    g.drawText (label, area.getX() + 2, area.getY() + 1, area.getWidth() + 200, 12, juce::Justification::topLeft, false);
}

juce::Image scaledBackground (const char* data, int size)
{
    // The 1043 × 722 sheet starts transparent; centred placement keeps the aspect ratio, and 1300
    // × 900 scaled by about 0.802 fills almost all of it.
    juce::Image sheet (juce::Image::ARGB, 1043, 722, true);
    juce::Graphics g (sheet);
    g.drawImageWithin (loadPicture (data, size), 0, 0, 1043, 722, juce::RectanglePlacement::centred);
    return sheet;
}

bool writePng (const juce::Image& image, const juce::String& name)
{
    auto file = TestSupport::reviewFolder().getChildFile (name);
    // Deleted first because a FileOutputStream on an existing file writes from its end, which
    // would leave old bytes ahead of the new PNG.
    file.deleteFile();
    {
        juce::FileOutputStream out (file);
        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
            return false;
    }
    // The stream's scope above has closed it, so the size reflects everything written; an empty
    // file counts as failure.
    return file.getSize() > 0;
}
} // namespace

// Review sheets for people: the pictures as embedded, both backgrounds at editor size with the
// live components' rectangles outlined, and the shared components at the sizes the game uses.
TEST (LookReviewSheets, WriteSheetsIntoTheBuildFolder)
{
    // Each embedded picture is written unchanged as picture_<name>.png.
    for (const auto& picture : embeddedPictures())
        EXPECT_TRUE (writePng (loadPicture (picture.data, picture.size), juce::String ("picture_") + picture.name + ".png"));

    // Yellow outlines panels, teal controls, white labels and buttons, pink the meter, score and
    // one guide line.
    const juce::Colour yellow (Gui::Palette::accentYellow), teal (Gui::Palette::textTeal), pink (Gui::Palette::lockPink), white (juce::Colours::white);
    {
        auto sheet = scaledBackground (BinaryData::main_background_png, BinaryData::main_background_pngSize);
        juce::Graphics g (sheet);
        outline (g, { 10, 90, 610, 70 }, yellow, "settings bar");
        outline (g, { 220, 160, 320, 240 }, yellow, "playback panel");
        outline (g, { 230, 210, 190, 30 }, teal, "BYPASS");
        outline (g, { 230, 260, 190, 30 }, teal, "QUESTION");
        outline (g, { 230, 310, 190, 30 }, teal, "RESPONSE");
        outline (g, { 471, 240, 70, 40 }, teal, "pause");
        outline (g, { 480, 300, 54, 54 }, teal, "knob");
        outline (g, { 485, 350, 54, 30 }, teal, "GAIN");
        outline (g, { 555, 200, 22, 175 }, pink, "meter");
        outline (g, { 200, 432, 630, 190 }, yellow, "response panel");
        outline (g, { 210, 492, 460, 60 }, teal, "frequency slider");
        outline (g, { 210, 572, 460, 40 }, teal, "submit");
        outline (g, { 700, 482, 50, 100 }, teal, "Q");
        outline (g, { 750, 442, 50, 160 }, teal, "gain");
        // These rectangles are the same editor areas the clear-area test checks on the main
        // background.
        outline (g, { 648, 200, 180, 180 }, white, "session timer");
        outline (g, { 678, 263, 80, 40 }, white, "time");
        outline (g, { 678, 225, 150, 100 }, pink, "score label");
        outline (g, { 653, 100, 170, 40 }, white, "journey button");
        outline (g, { 853, 100, 170, 40 }, white, "profile button");
        outline (g, { 863, 682, 180, 30 }, white, "version label");
        outline (g, { 368, 682, 330, 30 }, white, "update notice");
        EXPECT_TRUE (writePng (sheet, "review_main_background.png"));
    }
    {
        auto sheet = scaledBackground (BinaryData::stats_background_png, BinaryData::stats_background_pngSize);
        juce::Graphics g (sheet);
        outline (g, { 20, 17, 180, 40 }, white, "< BACK");
        outline (g, { 140, 160, 310, 240 }, yellow, "practice graph");
        outline (g, { 520, 130, 380, 220 }, yellow, "accuracy graph");
        outline (g, { 520, 190, 380, 1 }, pink, "full bar top");
        outline (g, { 620, 140, 230, 30 }, teal, "set buttons");
        outline (g, { 510, 400, 380, 220 }, teal, "streak row");
        outline (g, { 510, 455, 380, 59 }, teal, "day names and circles");
        // Three caption and value rows 30 px apart from y 470 cover the same 90-px band as the
        // stats test's time rows area.
        for (int row = 0; row < 3; ++row)
        {
            outline (g, { 200, 470 + 30 * row, 140, 30 }, white, "caption");
            outline (g, { 400, 470 + 30 * row, 140, 30 }, white, "value");
        }
        EXPECT_TRUE (writePng (sheet, "review_stats_background.png"));
    }
    {
        juce::Image sheet (juce::Image::ARGB, 1043, 722, true);
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (Gui::Palette::background));

        // Snapshots the component at its own bounds and paints the image onto the sheet at (x, y),
        // so each component is drawn once at its game size.
        auto place = [&g] (juce::Component& c, int x, int y)
        {
            const auto image = snapshot (c);
            g.drawImageAt (image, x, y);
        };

        GradientRect panel;
        panel.setBounds (0, 0, 625, 433);
        place (panel, 208, 144);

        const struct { const char* text; int width, height, x, y; } buttons[] {
            { "< BACK", 180, 40, 20, 17 },
            { "JOURNEY", 170, 40, 653, 40 },
            { "MY PROFILE", 170, 40, 853, 40 },
            { "START LEVEL", 140, 45, 634, 477 },
            { "I'M HERE", 140, 45, 480, 477 },
            { "OK", 140, 45, 326, 477 },
        };
        // Holds the buttons until the block ends.
        std::vector<std::unique_ptr<PageChangeButton>> made;
        for (const auto& b : buttons)
        {
            made.push_back (std::make_unique<PageChangeButton> (b.text));
            made.back()->setBounds (0, 0, b.width, b.height);
            place (*made.back(), b.x, b.y);
        }

        auto timer = loadPicture (BinaryData::timer_dial_png, BinaryData::timer_dial_pngSize);
        // The 229 × 229 dial is shrunk into 180 × 180; the time text is right-justified in an 80 ×
        // 40 box offset by (30, 63) inside it.
        g.drawImageWithin (timer, 20, 200, 180, 180, juce::RectanglePlacement::centred);
        g.setColour (teal);
        g.setFont (Gui::pixelFont (18.0f));
        g.drawText ("05:00", 20 + 30, 200 + 63, 80, 40, juce::Justification::right);

        auto banner = loadPicture (BinaryData::welcome_banner_png, BinaryData::welcome_banner_pngSize);
        // The 537 × 142 banner is fitted into 521 × 90 with its aspect ratio kept, so it ends up
        // narrower than the box.
        g.drawImageWithin (banner, 258, 190, 521, 90, juce::RectanglePlacement::centred);

        EXPECT_TRUE (writePng (sheet, "review_components.png"));
    }
}
