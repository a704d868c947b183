#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** "LEVEL MATCH": a small switch on the game screen. Lit, QUESTION and RESPONSE play as loud as
    BYPASS. A box that fills when on, and the caption beside it. */
class LevelMatchToggle : public juce::Button
{
public:
    LevelMatchToggle();

    static constexpr const char* caption = "LEVEL MATCH";
    /** The preference that remembers the choice for new instances: "1" or "0". */
    static constexpr const char* preferenceKey = "levelmatch";

    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;

private:
    juce::Font font;
};
