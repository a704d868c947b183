/*
 * Shows the countdown as minutes and seconds over a dial image. The label starts at the full
 * session length and changes when setRemainingSeconds or updateTimerLabel runs.
 */
#include "game/SessionTimer.h"

#include "BinaryData.h"
#include "ui/FontManager.h"

SessionTimer::SessionTimer()
{
    background.setPicture ("timer_dial_png");
    // The dial and the label ignore clicks, which pass to the timer itself.
    background.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (background);

    timeLabel.setFont (Gui::pixelFont (18.0f));
    timeLabel.setColour (juce::Label::textColourId, juce::Colour (labelColour));
    timeLabel.setJustificationType (juce::Justification::right);
    timeLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (timeLabel);

    updateTimerLabel();
}

void SessionTimer::paint (juce::Graphics&)
{
}

void SessionTimer::resized()
{
    background.setBounds (getLocalBounds());
    timeLabel.setBounds (30, 63, 80, 40);
}

juce::String SessionTimer::formatTime (int seconds)
{
    // Negative counts show as "00:00", and minutes are not wrapped into hours, so 3600 seconds
    // gives "60:00".
    const auto clamped = juce::jmax (0, seconds);
    return juce::String (clamped / 60).paddedLeft ('0', 2) + ":" + juce::String (clamped % 60).paddedLeft ('0', 2);
}

void SessionTimer::updateTimerLabel()
{
    timeLabel.setText (formatTime (remainingSeconds), juce::dontSendNotification);
}

void SessionTimer::setRemainingSeconds (int seconds)
{
    remainingSeconds = seconds;
    updateTimerLabel();
}
