#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The frame the popups over the game share (level introduction, level report, inactivity
    popup), and their look. */
namespace PopupLayout
{
/** Panel, title and button of a popup of size w x h (the game screen's size). */
void placeFrame (juce::Component& panel, juce::Component& title, juce::Component& button, int w, int h);

/** A child of the text column below the title, dy pixels down from its top. */
void placeInColumn (juce::Component&, int w, int h, int dy, int width, int height);

/** The popup's label style: the pixel font at this height. */
void styleLabel (juce::Label&, float height);
/** The title: large, centred, teal. */
void styleTitle (juce::Label&);
/** The running text (tutorial, totals, the inactivity message): small and teal. */
void styleRunningText (juce::Label&);

/** The dimmed game background around the panel. */
void paintBackdrop (juce::Graphics&);

/** The level popups' title: "Level 4" for level number 3. */
juce::String levelTitleText (int levelNumber);
} // namespace PopupLayout
