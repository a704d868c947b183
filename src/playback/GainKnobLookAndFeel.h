#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws the output gain knob: a white disc with a shadow and a black pointer. */
class GainKnobLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle,
                           float rotaryEndAngle, juce::Slider&) override;
};
