#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The settings bar's SMART switch: a small pill that is filled while SMART free play is on.
    A click toggles it (the owner listens through onClick and reads getToggleState). */
class SmartToggle : public juce::Button
{
public:
    SmartToggle();

    static constexpr const char* text = "SMART";

    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SmartToggle)
};
