/*
 * Builds the playback panel and passes its controls on to the shared GameSettings and the owner's
 * callbacks. Choosing BYPASS, QUESTION or RESPONSE writes that state into settings, lights that
 * button alone and reports the state. The pause button flips its own text between PAUSE and RESUME
 * and reports whether it is pausing. The knob writes its value into outputGain. With a null
 * settings pointer, the buttons and knob change nothing and report nothing.
 */
#include "playback/PlaybackControl.h"

#include "ui/FontManager.h"

PlaybackControl::PlaybackControl (GameSettings* gameSettings)
    : settings (gameSettings),
      font (Gui::pixelFont())
{
    // The pause button is always drawn lit.
    pauseButton.isSelected = true;

    addAndMakeVisible (gainLabel);
    gainLabel.setFont (font);
    gainLabel.setColour (juce::Label::textColourId, juce::Colour (gainLabelColour));

    for (auto* button : { &pauseButton, &bypassButton, &questionButton, &responseButton })
    {
        addAndMakeVisible (*button);
        button->addListener (this);
    }

    soundName.setFont (Gui::pixelFont (12.0f));
    soundName.setColour (juce::Label::textColourId, juce::Colour (gainLabelColour));
    soundName.setJustificationType (juce::Justification::centredLeft);
    soundName.setMinimumHorizontalScale (0.6f);
    soundName.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (soundName);

    addAndMakeVisible (gainKnob);
    gainKnob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    gainKnob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // The knob's 0 to 1 value is written unchanged into settings->outputGain.
    gainKnob.setRange (0.0, 1.0);
    // Asynchronous on purpose: a fresh panel writes its level into the settings once it is wired.
    gainKnob.setValue (initialOutputGain, juce::sendNotificationAsync);
    gainKnob.addListener (this);
    // The look-and-feel is a member of this panel; the destructor detaches it before anything
    // else.
    gainKnob.setLookAndFeel (&gainKnobLookAndFeel);
}

PlaybackControl::~PlaybackControl()
{
    // Drops the knob's pointer to the member look-and-feel and removes this panel as a listener
    // before the members are destroyed.
    gainKnob.setLookAndFeel (nullptr);
    gainKnob.removeListener (this);
    for (auto* button : { &pauseButton, &bypassButton, &questionButton, &responseButton })
        button->removeListener (this);
}

void PlaybackControl::paint (juce::Graphics&)
{
}

void PlaybackControl::resized()
{
    soundName.setBounds (10, 12, 300, 26);
    bypassButton.setBounds (10, 50, 190, 30);
    questionButton.setBounds (10, 100, 190, 30);
    responseButton.setBounds (10, 150, 190, 30);
    pauseButton.setBounds (251, 80, 70, 40);
    gainKnob.setBounds (260, 140, 54, 54);
    gainLabel.setBounds (265, 190, 54, 30);
}

void PlaybackControl::sliderValueChanged (juce::Slider* slider)
{
    // Ignores any other slider, and drops the change when there is no settings object.
    if (slider != &gainKnob || settings == nullptr)
        return;
    settings->outputGain = static_cast<float> (gainKnob.getValue());
}

void PlaybackControl::selectStateButton (PlaybackStateButton& selected)
{
    for (auto* button : { &bypassButton, &questionButton, &responseButton })
    {
        // Exactly one of the three ends up lit. The pause button is outside this set and keeps the
        // lit look set in the constructor.
        button->isSelected = (button == &selected);
        button->repaint();
    }
}

void PlaybackControl::selectBypassButton()
{
    // Neither settings nor onPlaybackStateChanged is touched; only which button is lit changes.
    selectStateButton (bypassButton);
}

void PlaybackControl::showPauseText()
{
    // Only the text changes, but the next click reads it, so that click will pause.
    pauseButton.setButtonText ("PAUSE");
}

void PlaybackControl::buttonClicked (juce::Button* button)
{
    if (settings == nullptr)
        return;

    if (button == &bypassButton || button == &questionButton || button == &responseButton)
    {
        // Maps the clicked button to its playbackState value.
        const auto state = button == &bypassButton ? bypass : (button == &questionButton ? question : response);
        settings->currentPlaybackState = state;
        selectStateButton (*static_cast<PlaybackStateButton*> (button));
        if (onPlaybackStateChanged != nullptr)
            onPlaybackStateChanged (settings->currentPlaybackState);
    }
    else if (button == &pauseButton)
    {
        // The pause state lives in the button's text. A click on PAUSE turns it to RESUME and
        // reports true; a click on RESUME turns it back and reports false.
        const auto pausing = pauseButton.getButtonText() == "PAUSE";
        pauseButton.setButtonText (pausing ? "RESUME" : "PAUSE");
        if (onPauseToggled != nullptr)
            onPauseToggled (pausing);
    }
}

void PlaybackControl::showSoundName (const juce::String& name)
{
    // An empty name clears the line rather than showing a bare "SOUND: ".
    soundName.setText (name.isEmpty() ? juce::String() : "SOUND: " + name, juce::dontSendNotification);
}
