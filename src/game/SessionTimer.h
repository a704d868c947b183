#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/Picture.h"

#include <functional>
#include "ui/Palette.h"

/** The session countdown's dial: shows the seconds the session gives it as "MM:SS". */
class SessionTimer : public juce::Component
{
public:
    SessionTimer();

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Shows remainingSeconds as "MM:SS". */
    void updateTimerLabel();

    /** Sets the seconds left and shows them. */
    void setRemainingSeconds (int seconds);

    /** The label text for a number of seconds: "05:00", "00:59", "00:00". */
    static juce::String formatTime (int seconds);

    static constexpr int sessionSeconds = 300;
    static constexpr juce::uint32 labelColour = Gui::Palette::textTeal;

    Gui::Picture background;
    int remainingSeconds = sessionSeconds;
    juce::Label timeLabel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SessionTimer)
};
