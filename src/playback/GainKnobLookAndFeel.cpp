/*
 * Draws the gain knob as a white disc over a shadow disc offset 2 pixels down and right. A black
 * pointer is rotated to the slider's position, between the rotary start and end angles.
 */
#include "playback/GainKnobLookAndFeel.h"
#include "ui/Palette.h"

void GainKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                            float sliderPos, float rotaryStartAngle,
                                            float rotaryEndAngle, juce::Slider&)
{
    // Half the smaller side less 4 pixels: 23 for the 54 by 54 knob, leaving room for the shadow
    // offset.
    const auto radius = static_cast<float> (juce::jmin (width / 2, height / 2)) - 4.0f;
    const auto centreX = static_cast<float> (x) + static_cast<float> (width) * 0.5f;
    const auto centreY = static_cast<float> (y) + static_cast<float> (height) * 0.5f;
    const auto diameter = radius * 2.0f;

    g.setColour (juce::Colour (Gui::Palette::knobShadow));
    g.fillEllipse (centreX - radius + 2.0f, centreY - radius + 2.0f, diameter, diameter);

    g.setColour (juce::Colours::white);
    g.fillEllipse (centreX - radius, centreY - radius, diameter, diameter);

    // Interpolates linearly: position 0 gives the start angle, 1 the end angle and 0.5 the
    // midpoint.
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    juce::Path pointer;
    // The pointer is built pointing up from the origin: 2 pixels wide, running from the rim inward
    // for 80% of the radius. It is then rotated and moved to the centre.
    pointer.addRectangle (-1.0f, -radius, 2.0f, radius * 0.8f);
    pointer.applyTransform (juce::AffineTransform::rotation (angle).translated (centreX, centreY));
    g.setColour (juce::Colours::black);
    g.fillPath (pointer);
}
