/*
 * Draws the level-match switch as a square box and its caption, centred together as one group. A
 * click flips the toggle state, and that state picks the colours.
 */
#include "game/LevelMatchToggle.h"

#include "ui/FontManager.h"
#include "ui/Palette.h"

LevelMatchToggle::LevelMatchToggle()
    : juce::Button (caption),
      font (Gui::pixelFont (12.0f))
{
    setClickingTogglesState (true);
}

void LevelMatchToggle::paintButton (juce::Graphics& g, bool isHighlighted, bool)
{
    using namespace Gui::Palette;
    const bool on = getToggleState();
    // Box and caption as one group, centred under the timer dial above it.
    const auto height = (float) getHeight() - 3.0f;
    const auto textWidth = juce::GlyphArrangement::getStringWidth (font, getButtonText());
    // The group is the box, a 2-pixel gap and the text, capped at the button's width less 3
    // pixels; in a narrow button the text is clipped.
    const auto groupWidth = juce::jmin ((float) getWidth() - 3.0f, height + 2.0f + textWidth);
    const auto area = getLocalBounds().toFloat().withSizeKeepingCentre (groupWidth, height);
    // The box is square at the area's height and shrunk by 22% on each side: a 20-pixel area gives
    // an 11.2-pixel box.
    const auto box = area.withWidth (area.getHeight()).reduced (area.getHeight() * 0.22f);

    g.setColour (colour (on ? green : buttonDark));
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (colour (on ? buttonLime : textTeal).withMultipliedAlpha (isHighlighted || on ? 1.0f : 0.8f));
    g.drawRoundedRectangle (box, 3.0f, 2.0f);

    g.setColour (colour (on ? accentYellow : textTeal));
    g.setFont (font);
    g.drawText (getButtonText(), area.withTrimmedLeft (area.getHeight() + 2.0f), juce::Justification::centredLeft, true);
}
