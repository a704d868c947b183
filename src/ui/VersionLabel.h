#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** "V 1.2.2": this build's version (from VERSION), in the pixel font at the lower right of a
    full screen, as the game screen shows it. Takes no clicks. */
class VersionLabel : public juce::Label
{
public:
    VersionLabel();

    static juce::String text();

    /** Where it sits on a screen of the editor's size. */
    static juce::Rectangle<int> boundsIn (juce::Rectangle<int> screen);
};
