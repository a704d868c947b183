#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/Picture.h"

#include <functional>

namespace Gui
{
/** The output level meter: a green-yellow-red bar from -60 dB to +6 dB under a frame picture.
    It polls the level while shown and repaints only the strip where the bar's top moved. */
class VerticalGradientMeter : public juce::Component, public juce::Timer
{
public:
    explicit VerticalGradientMeter (std::function<float()> levelSupplierDb);

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Height in pixels of the level bar for a level in dB at the current size. */
    float getBarHeight (float levelDb) const noexcept;

    static constexpr int refreshHz = 24;
    static constexpr float floorDb = -60.0f;
    static constexpr float rangeDb = 66.0f;
    static constexpr float cornerSize = 10.0f;

    std::function<float()> valueSupplier;
    juce::ColourGradient gradient;
    juce::Image frameImage;
    Gui::Picture frameImageComponent;

    void timerCallback() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    /** The top of the drawn bar in the component's pixels, rounded to the pixels of the screen it
        is shown on at the given scale: a tick that would not move it repaints nothing. */
    float drawnBarTop (float levelDb, float screenScale) const noexcept;

    /** The strip to repaint when the level moves from what was last painted, or an empty
        rectangle when the bar's drawn top would not move. */
    juce::Rectangle<int> areaToRepaint (float levelDb, float screenScale) const noexcept;

    /** What the last paint drew (the bar's top), for the repaint decision. */
    float lastPaintedTop = -1.0f;
    float shownLevelDb = floorDb;
    float smoothedLevelDb = floorDb;
    /** How far each tick moves the shown level towards the measured one. */
    static constexpr float smoothing = 0.35f;

private:
    /** Polls only while the meter is on screen. */
    void updatePolling();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerticalGradientMeter)
};
} // namespace Gui
