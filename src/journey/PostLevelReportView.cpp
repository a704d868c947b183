/*
 * Builds the popup shown after a journey level and fills it for each level. The constructor styles
 * and adds the children once. resized places the shared frame and then the totals and the verdict
 * in the text column. configurePostLevelReport sets the title, the two totals and the PASS or FAIL
 * text and colour, and should run before each showing. OK runs onContinue and then hides the
 * popup.
 */
#include "journey/PostLevelReportView.h"

#include "ui/PopupLayout.h"
#include "ui/Palette.h"

PostLevelReportView::PostLevelReportView()
{
    PopupLayout::styleTitle (titleLabel);
    PopupLayout::styleRunningText (statisticsLabel);

    PopupLayout::styleLabel (resultLabel, 24.0f);

    addAndMakeVisible (panel);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (statisticsLabel);
    addAndMakeVisible (resultLabel);
    addAndMakeVisible (okButton);

    // onContinue runs while the popup is still visible; it is hidden only afterwards.
    okButton.onClick = [this]
    {
        if (onContinue != nullptr)
            onContinue();
        setVisible (false);
    };
}

void PostLevelReportView::paint (juce::Graphics& g)
{
    PopupLayout::paintBackdrop (g);
}

void PostLevelReportView::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    PopupLayout::placeFrame (panel, titleLabel, okButton, w, h);
    PopupLayout::placeInColumn (statisticsLabel, w, h, 0, 3 * w / 5, 3 * h / 5 - h / 10);
    // The verdict goes 50 pixels down the same column, one fifteenth of the screen high.
    PopupLayout::placeInColumn (resultLabel, w, h, 50, 3 * w / 5, h / 15);
}

void PostLevelReportView::configurePostLevelReport (int levelNumber, bool passed, int questionCount, int correctCount)
{
    titleLabel.setText (PopupLayout::levelTitleText (levelNumber), juce::dontSendNotification);
    statisticsLabel.setText ("Total questions: " + juce::String (questionCount) + "\n"
                                 + "Correct questions: " + juce::String (correctCount),
                             juce::dontSendNotification);
    resultLabel.setText (passed ? "PASS" : "FAIL", juce::dontSendNotification);
    // The colour is set on every call, so a FAIL shown after a PASS does not keep the green.
    resultLabel.setColour (juce::Label::textColourId,
                           juce::Colour (passed ? Gui::Palette::green : Gui::Palette::incorrectPink));
}
