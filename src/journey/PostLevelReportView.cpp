#include "journey/PostLevelReportView.h"

#include "journey/LevelPopupLayout.h"
#include "ui/Palette.h"

PostLevelReportView::PostLevelReportView()
{
    LevelPopupLayout::styleLabel (titleLabel, 32.0f);
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setColour (juce::Label::textColourId, juce::Colour (Gui::Palette::textTeal));

    LevelPopupLayout::styleLabel (statisticsLabel, 14.0f);
    statisticsLabel.setColour (juce::Label::textColourId, juce::Colour (Gui::Palette::textTeal));

    LevelPopupLayout::styleLabel (resultLabel, 24.0f);

    addAndMakeVisible (panel);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (statisticsLabel);
    addAndMakeVisible (resultLabel);
    addAndMakeVisible (okButton);

    okButton.onClick = [this]
    {
        if (onContinue != nullptr)
            onContinue();
        setVisible (false);
    };
}

void PostLevelReportView::paint (juce::Graphics& g)
{
    LevelPopupLayout::paintBackdrop (g);
}

void PostLevelReportView::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    LevelPopupLayout::placeFrame (panel, titleLabel, okButton, w, h);

    const auto x = w / 5 + 50;
    const auto top = h / 5 + h / 15;
    statisticsLabel.setBounds (x, top, 3 * w / 5, 3 * h / 5 - h / 10);
    resultLabel.setBounds (x, top + 50, 3 * w / 5, h / 15);
}

void PostLevelReportView::configurePostLevelReport (int levelNumber, bool passed, int questionCount, int correctCount)
{
    titleLabel.setText (LevelPopupLayout::titleText (levelNumber), juce::dontSendNotification);
    statisticsLabel.setText ("Total questions: " + juce::String (questionCount) + "\n"
                                 + "Correct questions: " + juce::String (correctCount),
                             juce::dontSendNotification);
    resultLabel.setText (passed ? "PASS" : "FAIL", juce::dontSendNotification);
    resultLabel.setColour (juce::Label::textColourId,
                           juce::Colour (passed ? Gui::Palette::green : Gui::Palette::incorrectPink));
}
