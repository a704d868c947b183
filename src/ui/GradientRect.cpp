/*
 * Paints the panel as a background fill and then a 2-pixel rounded outline whose gradient runs
 * vertically from yellow at the top edge to cyan at the bottom edge.
 */
#include "ui/GradientRect.h"
#include "ui/Palette.h"

void GradientRect::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    g.fillAll (juce::Colour (Gui::Palette::background));

    // Corners grow with the panel's height in whole pixels.
    const auto cornerSize = static_cast<float> (h / 10);
    g.setGradientFill (juce::ColourGradient (juce::Colour (Gui::Palette::outlineYellow), 0.0f, 0.0f,
                                             juce::Colour (Gui::Palette::paleCyan), 0.0f, static_cast<float> (h), false));
    // The corner radius comes from integer division, so a 105-pixel-high panel gets 10-pixel
    // corners.
    g.drawRoundedRectangle (0.0f, 0.0f, static_cast<float> (w), static_cast<float> (h), cornerSize, 2.0f);
}

void GradientRect::resized()
{
}
