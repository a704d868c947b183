/*
 * Makes a click-through teal label reading "V " plus the plug-in's version string. It is placed
 * flush right in a 180 x 30 box whose top is 40 px above the bottom.
 */
#include "ui/VersionLabel.h"

#include "ui/FontManager.h"
#include "ui/Palette.h"

VersionLabel::VersionLabel()
{
    setText (text(), juce::dontSendNotification);
    setFont (Gui::pixelFont (16.0f));
    setColour (juce::Label::textColourId, juce::Colour (Gui::Palette::textTeal));
    setInterceptsMouseClicks (false, false);
}

juce::String VersionLabel::text()
{
    return juce::String ("V ") + JucePlugin_VersionString;
}

juce::Rectangle<int> VersionLabel::boundsIn (juce::Rectangle<int> screen)
{
    return { screen.getRight() - 180, screen.getBottom() - 40, 180, 30 };
}
