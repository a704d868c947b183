#include "playback/VerticalGradientMeter.h"

#include "BinaryData.h"

namespace Gui
{
VerticalGradientMeter::VerticalGradientMeter (std::function<float()> levelSupplierDb)
    : valueSupplier (std::move (levelSupplierDb))
{
    startTimerHz (refreshHz);
    frameImage = juce::ImageCache::getFromMemory (BinaryData::meter_frame_png, BinaryData::meter_frame_pngSize);
    frameImageComponent.setImage (frameImage);
    // The frame is drawn over the bar and must not swallow clicks meant for the screen.
    frameImageComponent.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (frameImageComponent);
}

void VerticalGradientMeter::timerCallback()
{
    repaint();
}

void VerticalGradientMeter::resized()
{
    const auto height = static_cast<float> (getHeight());
    gradient = juce::ColourGradient (juce::Colours::green, 0.0f, height, juce::Colours::red, 0.0f, 0.0f, false);
    gradient.addColour (0.5, juce::Colours::yellow);
    frameImageComponent.setBounds (getLocalBounds());
}

float VerticalGradientMeter::getBarHeight (float levelDb) const noexcept
{
    const auto innerHeight = static_cast<float> (juce::jmax (0, getHeight() - 6));
    // NaN from a broken source must not reach the drawing code: show it as silence.
    if (std::isnan (levelDb))
        return 0.0f;
    const auto barHeight = (levelDb - floorDb) * static_cast<float> (getHeight()) / rangeDb;
    return juce::jlimit (0.0f, innerHeight, barHeight);
}

void VerticalGradientMeter::paint (juce::Graphics& g)
{
    g.setGradientFill (gradient);
    const auto level = valueSupplier != nullptr ? valueSupplier() : floorDb;
    const auto innerWidth = static_cast<float> (juce::jmax (0, getWidth() - 6));
    const auto innerHeight = static_cast<float> (juce::jmax (0, getHeight() - 6));
    const auto barHeight = getBarHeight (level);
    if (barHeight > 0.0f)
        g.fillRoundedRectangle (3.0f, 3.0f + innerHeight - barHeight, innerWidth, barHeight, 10.0f);
}
} // namespace Gui
