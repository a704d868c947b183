#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The small text button that picks a frequency set on the accuracy graph: plain teal text,
    underlined while its set is shown. */
class GraphTextButton : public juce::TextButton
{
public:
    explicit GraphTextButton (const juce::String& text);

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void resized() override;

    bool selected = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GraphTextButton)
};
