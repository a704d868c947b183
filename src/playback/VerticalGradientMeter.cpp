#include "playback/VerticalGradientMeter.h"

#include "BinaryData.h"

namespace Gui
{
VerticalGradientMeter::VerticalGradientMeter (std::function<float()> levelSupplierDb)
    : valueSupplier (std::move (levelSupplierDb))
{
    frameImageComponent.setPicture ("meter_frame_png");
    frameImage = frameImageComponent.getImage();
    // The frame is drawn over the bar and must not swallow clicks meant for the screen.
    frameImageComponent.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (frameImageComponent);
}

void VerticalGradientMeter::visibilityChanged()
{
    updatePolling();
}

void VerticalGradientMeter::parentHierarchyChanged()
{
    updatePolling();
}

void VerticalGradientMeter::updatePolling()
{
    if (isShowing())
    {
        if (! isTimerRunning())
            startTimerHz (refreshHz);
    }
    else
    {
        stopTimer();
    }
}

float VerticalGradientMeter::drawnBarTop (float levelDb, float screenScale) const noexcept
{
    const auto innerHeight = static_cast<float> (juce::jmax (0, getHeight() - 6));
    const auto top = 3.0f + innerHeight - getBarHeight (levelDb);
    const auto scale = screenScale > 0.0f ? screenScale : 1.0f;
    return std::round (top * scale) / scale;
}

void VerticalGradientMeter::timerCallback()
{
    if (! isShowing())
    {
        stopTimer();
        return;
    }

    // A block's level jitters by a few tenths of a dB even on steady noise: the bar follows it
    // smoothed over a few ticks, as a level meter's needle would.
    auto level = valueSupplier != nullptr ? valueSupplier() : floorDb;
    level = std::isnan (level) ? floorDb : juce::jlimit (floorDb - 1.0f, floorDb + rangeDb + 1.0f, level);
    smoothedLevelDb = lastPaintedTop < 0.0f ? level : smoothedLevelDb + smoothing * (level - smoothedLevelDb);
    level = smoothedLevelDb;
    const auto area = areaToRepaint (level, juce::Component::getApproximateScaleFactorForComponent (this));
    if (area.isEmpty())
        return;
    shownLevelDb = level;
    repaint (area);
}

juce::Rectangle<int> VerticalGradientMeter::areaToRepaint (float levelDb, float screenScale) const noexcept
{
    const auto top = drawnBarTop (levelDb, screenScale);
    if (juce::exactlyEqual (top, lastPaintedTop))
        return {};

    // Less than a pixel of the screen away from what is drawn: not worth a paint.
    const auto scale = screenScale > 0.0f ? screenScale : 1.0f;
    const auto innerHeight = static_cast<float> (juce::jmax (0, getHeight() - 6));
    const auto exactTop = 3.0f + innerHeight - getBarHeight (levelDb);
    if (lastPaintedTop >= 0.0f && std::abs (exactTop - lastPaintedTop) * scale < 1.0f)
        return {};

    // The bar's rounded top reaches 10 pixels below its edge: repaint from the higher top to
    // that far below the lower one, and nothing else.
    const auto from = juce::jmin (top, lastPaintedTop < 0.0f ? 0.0f : lastPaintedTop);
    const auto to = juce::jmax (top, lastPaintedTop < 0.0f ? (float) getHeight() : lastPaintedTop) + cornerSize + 1.0f;
    const auto strip = juce::Rectangle<float> (0.0f, from - 1.0f, (float) getWidth(), to - from + 1.0f);
    return strip.getSmallestIntegerContainer().getIntersection (getLocalBounds());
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
    // On screen the bar shows what the last tick read, so that a paint never draws outside the
    // strip that tick repainted; off screen (a snapshot) it reads the level now.
    const auto level = isTimerRunning() ? shownLevelDb : (valueSupplier != nullptr ? valueSupplier() : floorDb);
    const auto innerWidth = static_cast<float> (juce::jmax (0, getWidth() - 6));
    const auto innerHeight = static_cast<float> (juce::jmax (0, getHeight() - 6));
    const auto top = drawnBarTop (level, juce::Component::getApproximateScaleFactorForComponent (this));
    lastPaintedTop = top;
    const auto barHeight = 3.0f + innerHeight - top;
    if (barHeight > 0.0f)
        g.fillRoundedRectangle (3.0f, top, innerWidth, barHeight, cornerSize);
}
} // namespace Gui
