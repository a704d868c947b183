/*
 * Builds the inactivity popup: a styled title and body in the shared frame, over a full-screen
 * pause dimmer instead of the shared backdrop. I'M HERE only runs onResume and leaves hiding the
 * popup to its owner.
 */
#include "onboarding/AFKPopup.h"

#include "ui/Palette.h"
#include "ui/PopupLayout.h"

AFKPopup::AFKPopup()
{
    PopupLayout::styleTitle (titleLabel);
    PopupLayout::styleRunningText (bodyLabel);

    addAndMakeVisible (backgroundPanel);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (bodyLabel);
    addAndMakeVisible (resumeButton);

    resumeButton.onClick = [this]
    {
        if (onResume != nullptr)
            onResume();
    };
}

void AFKPopup::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (Gui::Palette::pauseDimmer));
}

void AFKPopup::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    PopupLayout::placeFrame (backgroundPanel, titleLabel, resumeButton, w, h);
    PopupLayout::placeInColumn (bodyLabel, w, h, 0, 3 * w / 5 - 100, 3 * h / 5 - h / 10);
}
