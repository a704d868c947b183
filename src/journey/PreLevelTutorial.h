#pragma once

#include "store/LevelAttributes.h"
#include "ui/GradientRect.h"
#include "ui/PageChangeButton.h"

#include "ui/Overlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The popup before a journey level: its number, then either its tutorial text or its source,
    gain and frequency settings, and "START LEVEL". */
class PreLevelTutorial : public Overlay
{
public:
    PreLevelTutorial();

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Fills the texts for this level and shows either the tutorial or the three settings. */
    void configureForLevel (const LevelAttributes&);

    juce::Button* buttonForEnter() override { return &startButton; }

    static constexpr const char* sourceStartText = "Source: ";
    static constexpr const char* gainStartText = "Gain Settings: ";
    static constexpr const char* frequencyStartText = "Frequency Settings: ";

    std::function<void()> onStart;
    GradientRect panel;
    PageChangeButton startButton { "START LEVEL" };
    juce::Label titleLabel;
    juce::Label tutorialLabel;
    juce::Label sourceLabel { {}, sourceStartText };
    juce::Label gainLabel { {}, gainStartText };
    juce::Label frequencyLabel { {}, frequencyStartText };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreLevelTutorial)
};
