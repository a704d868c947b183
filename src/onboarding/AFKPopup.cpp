#include "onboarding/AFKPopup.h"

#include "ui/FontManager.h"
#include "ui/Palette.h"

AFKPopup::AFKPopup()
{
    titleLabel.setFont (Gui::pixelFont (32.0f));
    titleLabel.setColour (juce::Label::textColourId, juce::Colour (Gui::Palette::textTeal));
    titleLabel.setJustificationType (juce::Justification::centred);

    bodyLabel.setFont (Gui::pixelFont (14.0f));
    bodyLabel.setColour (juce::Label::textColourId, juce::Colour (Gui::Palette::textTeal));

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
    backgroundPanel.setBounds (w / 5, h / 5, 3 * w / 5, 3 * h / 5);
    titleLabel.setBounds (w / 5, h / 5 + 30, 3 * w / 5, h / 15);
    bodyLabel.setBounds (w / 5 + 50, h / 5 + h / 15, 3 * w / 5 - 100, 3 * h / 5 - h / 10);
    resumeButton.setBounds (4 * w / 5 - 200, 4 * h / 5 - 100, 140, 45);
}
