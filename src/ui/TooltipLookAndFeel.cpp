/*
 * Sizes each tooltip to its text in the pixel font plus padding. It draws the tooltip as teal text
 * inside a one-pixel yellow box on the dark background.
 */
#include "ui/TooltipLookAndFeel.h"

#include "ui/FontManager.h"
#include "ui/Palette.h"

namespace
{
constexpr int padX = 8, padY = 5;
}

juce::Rectangle<int> TooltipLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                           juce::Rectangle<int> parentArea)
{
    const auto font = Gui::pixelFont (fontHeight);
    // The text is padded by padX on each side horizontally and by padY above and below.
    const auto w = juce::roundToInt (juce::GlyphArrangement::getStringWidth (font, tipText)) + 2 * padX;
    const auto h = juce::roundToInt (font.getHeight()) + 2 * padY;

    // The tip goes left of the pointer when the pointer is right of the area's centre, and above
    // it when the pointer is below the centre; otherwise it goes right and below. At x = 900 in an
    // area centred on 500, a 100-wide tip starts at 900 - 112 = 788. constrainedWithin then pushes
    // any overhang back inside the area.
    return juce::Rectangle<int> (screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24,
                                 screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6,
                                 w, h)
        .constrainedWithin (parentArea);
}

void TooltipLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (juce::Colour (Gui::Palette::background));
    g.setColour (juce::Colour (Gui::Palette::outlineYellow));
    g.drawRect (0, 0, width, height, 1);
    g.setColour (juce::Colour (Gui::Palette::textTeal));
    g.setFont (Gui::pixelFont (fontHeight));
    g.drawText (text, 0, 0, width, height, juce::Justification::centred, true);
}
