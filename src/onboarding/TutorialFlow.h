#pragma once

#include "core/GameSettings.h"
#include "ui/GradientRect.h"
#include "ui/PageChangeButton.h"

#include "ui/Overlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/Picture.h"

#include <functional>

/** The first-run tour: a dark layer over the whole game screen with one window cut into it
    over the control being explained, a framed text box and "NEXT". After nine steps it hides
    itself and reports whether "skip tutorial next time" was ticked. Each step shows its number;
    "END TOUR" (or Escape) ends it early, as the last NEXT would.

    The layer takes every click inside its bounds, the uncovered window included, so nothing
    behind it can be operated while the tour runs.
*/
class TutorialFlow : public Overlay
{
public:
    explicit TutorialFlow (GameSettings* settings);

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Lays out and fills the overlay for a step; step 9 ends the tour. */
    void displayElementsForPhase (int step);

    juce::Button* buttonForEnter() override { return &nextButton; }
    /** Escape ends the tour for this time, as the last NEXT does. */
    juce::Button* buttonForEscape() override { return phase < numSteps - 1 ? &endButton : &nextButton; }

    /** "3 / 9" for the third step. */
    static juce::String stepCounterText (int step);

    /** Steps 0 to 8 are shown; "NEXT" in step 8 ends the tour. */
    static constexpr int numSteps = 9;

    GradientRect textBox;
    PageChangeButton nextButton { "NEXT" };
    /** Ends the tour before its last step; hidden there, where NEXT ends it. */
    PageChangeButton endButton { "END TOUR" };
    juce::Label stepCounter;
    GameSettings* settings;
    /** Called once, when the user leaves the last step; the argument: skip the tour next time. */
    std::function<void (bool skipNextTime)> onFinished;
    int phase = 0;
    juce::Rectangle<int> highlightArea;
    Gui::Picture logoImage;
    juce::Label titleLabel;
    juce::Label bodyLabel;
    juce::ToggleButton skipToggle { "skip tutorial next time" };

private:
    void nextPressed();
    void finish();
    void layOutTextBoxContents();

    bool finished = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TutorialFlow)
};
