/*
 * Draws combo boxes as a rounded gradient outline with a filled arrow at the right, using a
 * 12-point pixel font, and draws the placeholder text in the text colour.
 */
#include "ui/ComboBoxLookAndFeel.h"

#include "ui/FontManager.h"

void ComboBoxLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                        int, int, int, int buttonH, juce::ComboBox&)
{
    const auto buttonHeight = static_cast<float> (buttonH);
    juce::Path outline;
    // The corner radius is half the button height, rounded down, so the ends are semicircles: 24
    // gives 12.
    outline.addRoundedRectangle (0.0f, 0.0f, static_cast<float> (width), buttonHeight,
                                 static_cast<float> (buttonH / 2));
    g.setGradientFill (juce::ColourGradient (juce::Colour (outlineTopColour), 0.0f, 0.0f,
                                             juce::Colour (outlineBottomColour), 0.0f, buttonHeight, false));
    g.strokePath (outline, juce::PathStrokeType (2.0f));

    const auto w = static_cast<float> (width);
    const auto arrowTop = 0.4f * static_cast<float> (height);
    juce::Path arrow;
    // A downward triangle 12 pixels wide and 10 tall, 13 to 25 pixels from the right edge, with
    // its top at 40% of the height.
    arrow.addTriangle (w - 25.0f, arrowTop - 1.0f, w - 13.0f, arrowTop - 1.0f, w - 19.0f, arrowTop + 9.0f);
    g.setColour (juce::Colour (textColour));
    g.fillPath (arrow);
}

juce::Font ComboBoxLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return Gui::pixelFont (12.0f);
}

void ComboBoxLookAndFeel::drawComboBoxTextWhenNothingSelected (juce::Graphics& g, juce::ComboBox& box, juce::Label& label)
{
    g.setColour (juce::Colour (textColour));
    const auto font = label.getLookAndFeel().getLabelFont (label);
    g.setFont (font);
    const auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds()).translated (3, 3);
    // As many lines as whole font heights fit, at least one: a 30-pixel area with a 12-pixel font
    // gives 2.
    g.drawFittedText (box.getTextWhenNothingSelected(), area, label.getJustificationType(),
                      juce::jmax (1, static_cast<int> (static_cast<float> (area.getHeight()) / font.getHeight())),
                      label.getMinimumHorizontalScale());
}
