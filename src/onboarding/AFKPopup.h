#pragma once

#include "session/SessionRules.h"
#include "ui/GradientRect.h"
#include "ui/PageChangeButton.h"

#include "ui/Overlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** "ARE YOU THERE?": covers the whole game while play is paused for inactivity; "I'M HERE"
    hands back to the game, which restarts its timers.
*/
class AFKPopup : public Overlay
{
public:
    AFKPopup();

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Game-timer ticks without interaction (three minutes) before the game raises the popup. */
    static constexpr int idleTicksBeforeShowing = SessionRules::idleTicksBeforePause;

    juce::Button* buttonForEnter() override { return &resumeButton; }

    std::function<void()> onResume;
    PageChangeButton resumeButton { "I'M HERE" };
    GradientRect backgroundPanel;
    juce::Label titleLabel { {}, "ARE YOU THERE?" };
    juce::Label bodyLabel { {}, "You haven't touched the game for three minutes, so its timers are stopped until you're back. The sound plays on as you left it." };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AFKPopup)
};
