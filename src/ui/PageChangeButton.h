#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The pill-shaped navigation button ("< BACK", "JOURNEY", "MY PROFILE", "START LEVEL", ...).

    Only the `text` member is drawn: a screen that relabels the button sets both `text` and
    the button's own text, then repaints. Hovering and pressing do not change its look.
*/
class PageChangeButton : public juce::Button
{
public:
    explicit PageChangeButton (const juce::String& text);

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Font font;
    juce::String text;

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    void drawPill (juce::Graphics&) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PageChangeButton)
};
