#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The game's default look: JUCE's standard dark scheme, installed as the process-wide
    default for as long as this object lives. Components with special drawing carry their
    own look-and-feel classes.
*/
class CustomLookAndFeel : public juce::LookAndFeel_V4
{
public:
    CustomLookAndFeel();
    ~CustomLookAndFeel() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomLookAndFeel)
};
