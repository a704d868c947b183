#include "ui/CustomLookAndFeel.h"

CustomLookAndFeel::CustomLookAndFeel()
{
    juce::LookAndFeel::setDefaultLookAndFeel (this);
}

CustomLookAndFeel::~CustomLookAndFeel()
{
    // Components still alive fall back to JUCE's own default instead of a dangling one.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
