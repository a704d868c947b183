#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Gui
{
/** The output level meter: a green-yellow-red bar from -60 dB to +6 dB under a frame picture. */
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

    std::function<float()> valueSupplier;
    juce::ColourGradient gradient;
    juce::Image frameImage;
    juce::ImageComponent frameImageComponent;

    void timerCallback() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerticalGradientMeter)
};
} // namespace Gui
