#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Gui
{
/** An embedded picture that stays sharp when the window is scaled: it holds the picture at
    its own size and at twice that size (both rendered from the same SVG) and draws whichever
    is the smallest one at least as large as the picture appears on screen, so it is only ever
    scaled down. getImage() is the picture at its own size. */
class Picture : public juce::ImageComponent
{
public:
    Picture() = default;

    /** Loads an embedded picture by its resource name ("timer_dial_png") and its "_2x" twin. */
    void setPicture (const char* resourceName);

    /** The picture drawn when it appears at `screenWidth` pixels. */
    const juce::Image& imageForScreenWidth (float screenWidth) const noexcept;

    void paint (juce::Graphics&) override;

    /** The embedded picture of that resource name, or an invalid image. */
    static juce::Image embedded (const char* resourceName);

private:
    juce::Image large;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Picture)
};
} // namespace Gui
