#pragma once

#include "core/GameSettings.h"
#include "game/InputSliderLookAndFeel.h"
#include "game/SubmitResponseButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include "ui/Palette.h"

/** The response panel: frequency, gain and Q sliders with their labels, and the submit button. */
class UserInputView : public juce::Component,
                      public juce::Button::Listener,
                      public juce::Slider::Listener
{
public:
    explicit UserInputView (GameSettings* gameSettings);
    ~UserInputView() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Shapes the sliders and labels for the current gain, Q and frequency settings, then resets them. */
    void configureBasedOnCurrentSettings();

    /** Sliders to their start positions, markers off, label colours back to normal, the button
        asking for an answer. */
    void zeroComponent();

    /** Marks the question's frequency (and gain, when it is dialled) in green. */
    void markCorrectAnswer (int correctFrequency, float correctGain);
    /** Shows the verdict line in the right or the wrong colour. */
    void showVerdictLine (const juce::String& text, bool correct);

    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;

    static constexpr juce::uint32 numberColour = Gui::Palette::textTeal;
    static constexpr juce::uint32 captionColour = Gui::Palette::accentYellow;
    static constexpr juce::uint32 markerColour = Gui::Palette::green;
    /** The verdict line's colours; a wrong pick is ringed in the wrong colour. */
    static constexpr juce::uint32 rightColour = Gui::Palette::green;
    static constexpr juce::uint32 wrongColour = Gui::Palette::incorrectPink;
    static constexpr float labelFontHeight = 15.0f;

    bool gainSliderShown = false;
    bool qSliderShown = false;
    int gainPositions = 0;
    std::function<void()> onResponseChanged;
    InputSliderLookAndFeel inputSliderLookAndFeel;
    GameSettings* settings;
    juce::OwnedArray<juce::Label> frequencyLabels;
    juce::OwnedArray<juce::Label> gainLabels;
    juce::Slider frequencySlider;
    bool frequencyMarkerShown = false;
    juce::Rectangle<float> frequencyMarker;
    bool gainMarkerShown = false;
    juce::Rectangle<float> gainMarker;
    /** The user's own frequency, ringed beside the right one when it differs. */
    bool pickMarkerShown = false;
    juce::Rectangle<float> pickMarker;
    /** "RIGHT" or "WRONG — it was 8000 Hz", above the frequency slider until the board clears. */
    juce::Label verdictLine;
    juce::Slider qSlider;
    juce::Label qLabel { {}, "Q" };
    juce::Slider gainSlider;
    juce::Label gainLabel { {}, "GAIN" };
    SubmitResponseButton submitButton { SubmitResponseButton::submitText };
    bool submitState = true;
    std::function<void (bool)> onSubmit;

private:
    juce::Font labelFont() const;
    const std::vector<int>& currentFrequencies() const;
    int frequencyIndex() const;
    void showOnlyDialledFrequencyLabel();
    void showWholeDigits (juce::Label&) const;
    void placeLabels();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserInputView)
};
