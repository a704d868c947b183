/*
 * Fills and lays out the popup shown before a journey level. The constructor styles and adds the
 * children once. configureForLevel, run before each showing, sets the title and derives the
 * source, gain and frequency texts from the level. It then shows either the tutorial text or those
 * three settings, never both. START LEVEL hides the popup and then runs onStart.
 */
#include "journey/PreLevelTutorial.h"

#include "ui/PopupLayout.h"

PreLevelTutorial::PreLevelTutorial()
{
    PopupLayout::styleTitle (titleLabel);
    PopupLayout::styleRunningText (tutorialLabel);

    // The three settings keep the look-and-feel's own label colour.
    for (auto* label : { &sourceLabel, &gainLabel, &frequencyLabel })
        PopupLayout::styleLabel (*label, 24.0f);

    addAndMakeVisible (panel);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (tutorialLabel);
    addAndMakeVisible (startButton);
    addAndMakeVisible (sourceLabel);
    addAndMakeVisible (gainLabel);
    addAndMakeVisible (frequencyLabel);

    // The popup hides before onStart runs, the reverse of the post-level report's order.
    startButton.onClick = [this]
    {
        setVisible (false);
        if (onStart != nullptr)
            onStart();
    };
}

void PreLevelTutorial::paint (juce::Graphics& g)
{
    PopupLayout::paintBackdrop (g);
}

void PreLevelTutorial::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    PopupLayout::placeFrame (panel, titleLabel, startButton, w, h);

    // The column is 100 pixels narrower than the report's. The three settings sit 100, 150 and 200
    // pixels down it, 50 apart.
    const auto width = 3 * w / 5 - 100;
    PopupLayout::placeInColumn (tutorialLabel, w, h, 0, width, 3 * h / 5 - h / 10);
    PopupLayout::placeInColumn (sourceLabel, w, h, 100, width, h / 15);
    PopupLayout::placeInColumn (gainLabel, w, h, 150, width, h / 15);
    PopupLayout::placeInColumn (frequencyLabel, w, h, 200, width, h / 15);
}

void PreLevelTutorial::configureForLevel (const LevelAttributes& level)
{
    titleLabel.setText (PopupLayout::levelTitleText (level.levelNumber), juce::dontSendNotification);

    // Every text starts from its initial form, so nothing of a level shown before remains.
    juce::String frequencyText = frequencyStartText;
    // freqLevel indexes the choices table, so 1 gives "9 possible frequency choices". Any value
    // outside 0 to 2 keeps the initial "Frequency Settings: " text.
    if (level.freqLevel >= 0 && level.freqLevel < 3)
    {
        static constexpr int choices[] = { 3, 9, 25 };
        frequencyText = "Frequency settings: " + juce::String (choices[level.freqLevel]) + " possible frequency choices";
    }
    frequencyLabel.setText (frequencyText, juce::dontSendNotification);

    juce::String sourceText = sourceStartText;
    juce::String gainText = gainStartText;
    juce::StringArray titleParts;
    // The title is split at each dash: "Full Mix-12db Boost" gives source "Full Mix" and gain
    // "12db Boost". Parts after the second are ignored. With fewer than two parts, both labels
    // keep their initial texts.
    titleParts.addTokens (level.levelTitle, "-", {});
    if (titleParts.size() >= 2)
    {
        sourceText = "Sound source: " + titleParts[0];
        gainText = "Gain settings: " + titleParts[1];
    }
    sourceLabel.setText (sourceText, juce::dontSendNotification);
    gainLabel.setText (gainText, juce::dontSendNotification);

    tutorialLabel.setText (level.tutorialText, juce::dontSendNotification);

    // An empty tutorial text means the three settings are shown in its place.
    const bool hasTutorial = level.tutorialText.isNotEmpty();
    tutorialLabel.setVisible (hasTutorial);
    for (auto* label : { &sourceLabel, &gainLabel, &frequencyLabel })
        label->setVisible (! hasTutorial);
}
