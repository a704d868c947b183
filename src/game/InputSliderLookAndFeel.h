/*
 * Declares the response sliders' look-and-feel; drawLinearSlider reads the two colours and thumb
 * diameters below, using the larger diameter for horizontal sliders.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "ui/Palette.h"

/** Draws the response sliders: teal-to-green tracks and a white thumb with a drop shadow. */
class InputSliderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    InputSliderLookAndFeel();

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;

    static constexpr juce::uint32 tealColour = Gui::Palette::sliderTeal;
    static constexpr juce::uint32 greenColour = Gui::Palette::green;
    static constexpr float horizontalThumbDiameter = 20.0f;
    static constexpr float verticalThumbDiameter = 16.0f;

    /* Reassigned before each track is stroked; nothing carries over between draws. */
    juce::ColourGradient gradient;
};
