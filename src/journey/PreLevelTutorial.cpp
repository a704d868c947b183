#include "journey/PreLevelTutorial.h"

#include "journey/LevelPopupLayout.h"
#include "ui/Palette.h"

PreLevelTutorial::PreLevelTutorial()
{
    LevelPopupLayout::styleLabel (titleLabel, 32.0f);
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setColour (juce::Label::textColourId, juce::Colour (Gui::Palette::textTeal));

    LevelPopupLayout::styleLabel (tutorialLabel, 14.0f);
    tutorialLabel.setColour (juce::Label::textColourId, juce::Colour (Gui::Palette::textTeal));

    // The three settings keep the look-and-feel's own label colour.
    for (auto* label : { &sourceLabel, &gainLabel, &frequencyLabel })
        LevelPopupLayout::styleLabel (*label, 24.0f);

    addAndMakeVisible (panel);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (tutorialLabel);
    addAndMakeVisible (startButton);
    addAndMakeVisible (sourceLabel);
    addAndMakeVisible (gainLabel);
    addAndMakeVisible (frequencyLabel);

    startButton.onClick = [this]
    {
        setVisible (false);
        if (onStart != nullptr)
            onStart();
    };
}

void PreLevelTutorial::paint (juce::Graphics& g)
{
    LevelPopupLayout::paintBackdrop (g);
}

void PreLevelTutorial::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    LevelPopupLayout::placeFrame (panel, titleLabel, startButton, w, h);

    const auto x = w / 5 + 50;
    const auto top = h / 5 + h / 15;
    const auto width = 3 * w / 5 - 100;
    tutorialLabel.setBounds (x, top, width, 3 * h / 5 - h / 10);
    sourceLabel.setBounds (x, top + 100, width, h / 15);
    gainLabel.setBounds (x, top + 150, width, h / 15);
    frequencyLabel.setBounds (x, top + 200, width, h / 15);
}

void PreLevelTutorial::configureForLevel (const LevelAttributes& level)
{
    titleLabel.setText (LevelPopupLayout::titleText (level.levelNumber), juce::dontSendNotification);

    // Every text starts from its initial form, so nothing of a level shown before remains.
    juce::String frequencyText = frequencyStartText;
    if (level.freqLevel >= 0 && level.freqLevel < 3)
    {
        static constexpr int choices[] = { 3, 9, 25 };
        frequencyText = "Frequency settings: " + juce::String (choices[level.freqLevel]) + " possible frequency choices";
    }
    frequencyLabel.setText (frequencyText, juce::dontSendNotification);

    juce::String sourceText = sourceStartText;
    juce::String gainText = gainStartText;
    juce::StringArray titleParts;
    titleParts.addTokens (level.levelTitle, "-", {});
    if (titleParts.size() >= 2)
    {
        sourceText = "Sound source: " + titleParts[0];
        gainText = "Gain settings: " + titleParts[1];
    }
    sourceLabel.setText (sourceText, juce::dontSendNotification);
    gainLabel.setText (gainText, juce::dontSendNotification);

    tutorialLabel.setText (level.tutorialText, juce::dontSendNotification);

    const bool hasTutorial = level.tutorialText.isNotEmpty();
    tutorialLabel.setVisible (hasTutorial);
    for (auto* label : { &sourceLabel, &gainLabel, &frequencyLabel })
        label->setVisible (! hasTutorial);
}
