/*
 * Declares the post-level report, an Overlay whose children and callback are public so the owner
 * can configure and wire them. Enter presses OK.
 */
#pragma once

#include "ui/GradientRect.h"
#include "ui/PageChangeButton.h"

#include "ui/Overlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The popup after a journey level: its number, the totals, "PASS" or "FAIL", and "OK". */
class PostLevelReportView : public Overlay
{
public:
    PostLevelReportView();

    void paint (juce::Graphics&) override;
    void resized() override;

    void configurePostLevelReport (int levelNumber, bool passed, int questionCount, int correctCount);

    juce::Button* buttonForEnter() override { return &okButton; }

    /* Runs when OK is pressed, before the popup hides itself; it may be left empty. */
    std::function<void()> onContinue;
    GradientRect panel;
    juce::Label titleLabel;
    juce::Label statisticsLabel;
    juce::Label resultLabel;
    PageChangeButton okButton { "OK" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PostLevelReportView)
};
