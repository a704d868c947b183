/*
 * Draws the button as centred, single-line teal text and, while the public `selected` flag is set,
 * a line along its bottom pixel row; `resized` does nothing.
 */
#include "stats/GraphTextButton.h"

#include "ui/Palette.h"

GraphTextButton::GraphTextButton (const juce::String& buttonText) : juce::TextButton (buttonText)
{
}

void GraphTextButton::paintButton (juce::Graphics& g, bool, bool)
{
    g.setColour (juce::Colour (Gui::Palette::textTeal));
    g.drawFittedText (getButtonText(), getLocalBounds(), juce::Justification::centred, 1);

    if (selected)
    {
        const auto y = static_cast<float> (getHeight() - 1);
        g.drawLine (0.0f, y, static_cast<float> (getWidth()), y);
    }
}

void GraphTextButton::resized()
{
}
