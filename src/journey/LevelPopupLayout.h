#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The frame both level popups share, and their look. */
namespace LevelPopupLayout
{
/** Panel, title and button of a popup of size w x h (the game screen's size). */
void placeFrame (juce::Component& panel, juce::Component& title, juce::Component& button, int w, int h);

/** A child of the text column below the title, dy pixels down from its top. */
void placeInColumn (juce::Component&, int w, int h, int dy, int width, int height);

/** The popup's label style: the pixel font at this height. */
void styleLabel (juce::Label&, float height);
/** "Level N": large, centred, teal. */
void styleTitle (juce::Label&);
/** The running text (tutorial, totals): small and teal. */
void styleRunningText (juce::Label&);

/** The dimmed game background around the panel. */
void paintBackdrop (juce::Graphics&);

/** "Level 4" for level number 3. */
juce::String titleText (int levelNumber);
} // namespace LevelPopupLayout
