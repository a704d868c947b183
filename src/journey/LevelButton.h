#pragma once

#include "store/LevelAttributes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/Picture.h"

/** One level on the journey map: its picture (lock or play), the star when mastered, the
    arrows to the next level and to a branch level, and the badge with the best score, the
    level's number and its settings drawn over them.
*/
class LevelButton : public juce::TextButton
{
public:
    explicit LevelButton (const LevelAttributes& level);

    void paint (juce::Graphics&) override;
    /** A press that moved (a drag that scrolls the map) is never a click. */
    void mouseUp (const juce::MouseEvent&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    /** "White Noise", "Full Mix", ...; "Unknown" for any other source. */
    static juce::String sourceText (SoundSource);
    /** "12db Boost" ... "6 or 3db Boost & Cut"; "Unknown" outside the 18 settings. */
    static juce::String gainText (int gainSetting);
    /** "3 frequencies", "9 frequencies", "25 frequencies"; "Unknown" otherwise. */
    static juce::String frequencyText (int freqLevel);

    juce::Image lockedImage;
    Gui::Picture lockedPicture;
    juce::Image unlockedImage;
    Gui::Picture unlockedPicture;
    juce::Image starImage;
    Gui::Picture star;
    juce::Image arrowImage;
    Gui::Picture arrow;
    juce::Image branchArrowImage;
    Gui::Picture branchArrow;
    juce::Font font;
    bool unlocked = false;
    bool completed = false;
    bool mastered = false;
    static constexpr const char* passedText = "PASSED";
    juce::String sourceLabelText;
    juce::String gainLabelText;
    juce::String frequencyLabelText;
    int bestScore = 0;
    int levelNumber = 0;

private:
    void addPicture (Gui::Picture&, const char* resourceName, bool passesClicksOn);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelButton)
};
