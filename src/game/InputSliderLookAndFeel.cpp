/*
 * Paints the linear response sliders, horizontal or vertical, in three layers. A full-length
 * background track comes first, then a value track from the slider's start to its thumb, then a
 * round thumb with a shadow.
 */
#include "game/InputSliderLookAndFeel.h"

InputSliderLookAndFeel::InputSliderLookAndFeel()
{
    setColour (juce::Slider::thumbColourId, juce::Colours::white);
}

void InputSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                               float sliderPos, float, float,
                                               juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto horizontal = slider.isHorizontal();
    const auto fx = static_cast<float> (x);
    const auto fy = static_cast<float> (y);
    const auto fw = static_cast<float> (width);
    const auto fh = static_cast<float> (height);
    // The track is a quarter of the slider's thin side, at most 6 pixels: a horizontal slider 16
    // pixels high gets a 4-pixel track.
    const auto trackWidth = juce::jmin (6.0f, horizontal ? fh * 0.25f : fw * 0.25f);
    const juce::PathStrokeType stroke { trackWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };

    // Horizontal tracks run left to right along the middle; vertical ones run bottom to top along
    // the centre line, so a vertical value track grows upward.
    const juce::Point<float> startPoint { horizontal ? fx : fx + fw * 0.5f, horizontal ? fy + fh * 0.5f : fh + fy };
    const juce::Point<float> endPoint { horizontal ? fw + fx : startPoint.x, horizontal ? startPoint.y : fy };

    juce::Path backgroundTrack;
    backgroundTrack.startNewSubPath (startPoint);
    backgroundTrack.lineTo (endPoint);
    if (horizontal)
        gradient = juce::ColourGradient (juce::Colour (tealColour), fx, 0.0f, juce::Colour (greenColour), fw, 0.0f, false);
    else
        gradient = juce::ColourGradient (juce::Colour (greenColour), fx, fy, juce::Colour (tealColour), fx, fh, false);
    g.setGradientFill (gradient);
    g.strokePath (backgroundTrack, stroke);

    // sliderPos is JUCE's pixel position for the current value, so the value track ends under the
    // thumb.
    const juce::Point<float> thumbPoint { horizontal ? sliderPos : fx + fw * 0.5f, horizontal ? fy + fh * 0.5f : sliderPos };
    juce::Path valueTrack;
    valueTrack.startNewSubPath (startPoint);
    valueTrack.lineTo (thumbPoint);
    gradient = juce::ColourGradient (juce::Colour (tealColour), fx, 0.0f, juce::Colour (greenColour), fw, 0.0f, false);
    g.setGradientFill (gradient);
    g.strokePath (valueTrack, stroke);

    const auto diameter = horizontal ? horizontalThumbDiameter : verticalThumbDiameter;
    const auto thumb = juce::Rectangle<float> (diameter, diameter).withCentre (thumbPoint);
    g.setColour (juce::Colours::black);
    // The shadow is drawn first, 2 pixels down and right and 2 pixels larger, so the white thumb
    // leaves only its lower right edge showing.
    g.fillEllipse (thumb.translated (2.0f, 2.0f).withSize (diameter + 2.0f, diameter + 2.0f));
    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    g.fillEllipse (thumb);
}
