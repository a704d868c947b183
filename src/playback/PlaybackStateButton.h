#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "ui/Palette.h"

/** One of the playback panel's pill buttons; lit while its mode is the one heard. */
class PlaybackStateButton : public juce::TextButton
{
public:
    explicit PlaybackStateButton (const juce::String& buttonText);

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void resized() override;

    static constexpr juce::uint32 litFillColour = Gui::Palette::green;
    static constexpr juce::uint32 litOutlineColour = Gui::Palette::buttonLime;
    static constexpr juce::uint32 darkFillColour = Gui::Palette::buttonDark;
    static constexpr juce::uint32 litTextColour = 0xff000000;
    /** Black on the dark fill read at 1.95:1; the light teal reads at about 6.5:1. */
    static constexpr juce::uint32 unlitTextColour = Gui::Palette::textTeal;

    juce::Path fillPath;
    juce::Path outlinePath;
    juce::Font font;
    bool isSelected = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlaybackStateButton)
};
