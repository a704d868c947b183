/*
 * Paints the SMART switch as a pill. When on, it is filled yellow with background-coloured text;
 * when off, it is an outline that turns yellow under the mouse.
 */
#include "game/SmartToggle.h"

#include "ui/FontManager.h"
#include "ui/Palette.h"

SmartToggle::SmartToggle()
    : juce::Button (text)
{
    setClickingTogglesState (true);
}

void SmartToggle::paintButton (juce::Graphics& g, bool isHighlighted, bool)
{
    using namespace Gui::Palette;
    // Inset by one pixel so that the outline's stroke stays inside the bounds.
    const auto area = getLocalBounds().toFloat().reduced (1.0f);
    // A radius of half the height rounds the ends fully.
    const auto corner = area.getHeight() / 2.0f;
    const auto on = getToggleState();

    if (on)
    {
        g.setColour (colour (accentYellow));
        g.fillRoundedRectangle (area, corner);
    }
    else
    {
        g.setColour (colour (isHighlighted ? accentYellow : textTeal));
        g.drawRoundedRectangle (area, corner, 1.5f);
    }

    g.setColour (colour (on ? background : (isHighlighted ? accentYellow : textTeal)));
    g.setFont (Gui::pixelFont (12.0f));
    g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centred, false);
}
