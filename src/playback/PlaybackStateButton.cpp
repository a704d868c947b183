/*
 * Draws a pill button whose fill, outline and text colours depend on isSelected alone. It uses
 * paths rebuilt on each resize.
 */
#include "playback/PlaybackStateButton.h"

#include "ui/FontManager.h"

PlaybackStateButton::PlaybackStateButton (const juce::String& buttonText)
    : juce::TextButton (buttonText),
      font (Gui::pixelFont())
{
}

void PlaybackStateButton::resized()
{
    // Cleared first; otherwise each resize would add another rectangle to the same path.
    fillPath.clear();
    outlinePath.clear();
    const auto area = getLocalBounds().toFloat();
    // Fill and outline share one shape. The 3-pixel stroke is centred on the bounds' edge, so its
    // outer half is clipped.
    fillPath.addRoundedRectangle (area, 20.0f);
    outlinePath.addRoundedRectangle (area, 20.0f);
}

void PlaybackStateButton::paintButton (juce::Graphics& g, bool, bool)
{
    // Hover and press deliberately look the same as idle: only the selection shows.
    g.setColour (juce::Colour (isSelected ? litFillColour : darkFillColour));
    g.fillPath (fillPath);
    g.setColour (isSelected ? juce::Colour (litOutlineColour) : juce::Colours::black);
    g.strokePath (outlinePath, juce::PathStrokeType (3.0f));

    // Selected buttons get black text on the green fill; unselected ones get light teal on the
    // dark fill.
    g.setColour (juce::Colour (isSelected ? litTextColour : unlitTextColour));
    g.setFont (font.withHeight (12.0f));
    g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centred, true);
}
