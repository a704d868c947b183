/*
 * Declares a LookAndFeel_V4 that replaces the combo box's drawing, its font and the text it shows
 * when nothing is selected.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "ui/Palette.h"

/** Draws the settings bar's menus as pill outlines with a teal down arrow. */
class ComboBoxLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void drawComboBoxTextWhenNothingSelected (juce::Graphics&, juce::ComboBox&, juce::Label&) override;

    /* outlineTopColour and outlineBottomColour are the same palette values that GradientRect's
       outline runs between, and textColour is the palette's main teal. */
    static constexpr juce::uint32 outlineTopColour = Gui::Palette::outlineYellow;
    static constexpr juce::uint32 outlineBottomColour = Gui::Palette::paleCyan;
    static constexpr juce::uint32 textColour = Gui::Palette::textTeal;
};
