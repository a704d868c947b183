#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The dark panel with a yellow-to-cyan rounded outline behind popups and the tutorial. */
class GradientRect : public juce::Component
{
public:
    GradientRect() = default;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GradientRect)
};
