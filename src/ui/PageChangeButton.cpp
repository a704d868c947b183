/*
 * Draws the button as a rounded pill with a teal-to-green gradient and the `text` member in black,
 * identically in every state. paint() draws the pill itself instead of using juce::Button's
 * painting.
 */
#include "ui/PageChangeButton.h"

#include "ui/FontManager.h"
#include "ui/Palette.h"

PageChangeButton::PageChangeButton (const juce::String& buttonText)
    : juce::Button (buttonText),
      font (Gui::pixelFont()),
      text (buttonText)
{
}

void PageChangeButton::paint (juce::Graphics& g)
{
    drawPill (g);
}

void PageChangeButton::resized()
{
}

void PageChangeButton::paintButton (juce::Graphics& g, bool, bool)
{
    // Same look in every state.
    drawPill (g);
}

void PageChangeButton::drawPill (juce::Graphics& g) const
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    // The gradient always spans the first 100 pixels, so wide buttons end in plain green.
    g.setGradientFill (juce::ColourGradient (juce::Colour (Gui::Palette::textTeal), 0.0f, 0.0f,
                                             juce::Colour (Gui::Palette::green), 100.0f, 0.0f, false));
    // A corner radius of half the height makes both ends semicircles, so a 40-pixel-high button
    // gets a 20-pixel radius.
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, h * 0.5f);

    g.setColour (juce::Colours::black);
    // The height is fixed at 14 here, so a height set on `font` has no effect and only its face
    // and spacing matter.
    g.setFont (font.withHeight (14.0f));
    g.drawText (text, getLocalBounds(), juce::Justification::centred, true);
}
