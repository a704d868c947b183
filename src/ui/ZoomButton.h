#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The small "100 %" pill in the window's corner: a click opens the zoom menu. */
class ZoomButton : public juce::Button
{
public:
    ZoomButton();

    /** The scale it shows and ticks in its menu. */
    void setScale (float scale);
    float getScale() const noexcept { return scale; }

    /** Called with the step the user picks from the menu. */
    std::function<void (float)> onScaleChosen;

    /** The menu the click opens: one item per step, the current one ticked. Item ids are the
        step's index + 1. */
    juce::PopupMenu createMenu() const;

    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;
    using juce::Button::clicked;
    void clicked() override;

private:
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZoomButton)
};
