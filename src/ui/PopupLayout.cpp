/*
 * Places the shared popup frame in fractions of the game screen's size and gives its labels the
 * pixel font and teal text.
 */
#include "ui/PopupLayout.h"

#include "ui/FontManager.h"
#include "ui/Palette.h"

namespace PopupLayout
{
void placeFrame (juce::Component& panel, juce::Component& title, juce::Component& button, int w, int h)
{
    // The panel takes the middle three fifths in each direction, so on a 1000 x 600 screen it
    // spans x 200 to 800 and y 120 to 480.
    panel.setBounds (w / 5, h / 5, 3 * w / 5, 3 * h / 5);
    title.setBounds (w / 5, h / 5 + 30, 3 * w / 5, h / 15);
    // The fixed 140 x 45 button sits 200 px left of and 100 px above the panel's lower right
    // corner.
    button.setBounds (4 * w / 5 - 200, 4 * h / 5 - 100, 140, 45);
}

void placeInColumn (juce::Component& child, int w, int h, int dy, int width, int height)
{
    // dy counts from h / 5 + h / 15, which is 30 px above the title's lower edge. The column
    // starts 50 px inside the panel's left side.
    child.setBounds (w / 5 + 50, h / 5 + h / 15 + dy, width, height);
}

void styleLabel (juce::Label& label, float height)
{
    label.setFont (Gui::pixelFont (height));
}

void styleTitle (juce::Label& label)
{
    styleLabel (label, 32.0f);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, juce::Colour (Gui::Palette::textTeal));
}

void styleRunningText (juce::Label& label)
{
    styleLabel (label, 14.0f);
    label.setColour (juce::Label::textColourId, juce::Colour (Gui::Palette::textTeal));
}

void paintBackdrop (juce::Graphics& g)
{
    g.fillAll (juce::Colour (Gui::Palette::overlay));
}

juce::String levelTitleText (int levelNumber)
{
    // Widened to 64 bits before adding 1, so even the largest int does not overflow.
    return "Level " + juce::String (static_cast<juce::int64> (levelNumber) + 1);
}
} // namespace PopupLayout
