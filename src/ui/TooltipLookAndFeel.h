#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Tooltips in the game's look: pixel font, teal on the dark background, a yellow outline. */
class TooltipLookAndFeel : public juce::LookAndFeel_V4
{
public:
    static constexpr float fontHeight = 13.0f;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
};
