#pragma once

#include "core/GameSettings.h"
#include "playback/GainKnobLookAndFeel.h"
#include "playback/PlaybackStateButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include "ui/Palette.h"

/** The playback panel: BYPASS / QUESTION / RESPONSE, pause and resume, and the output gain knob. */
class PlaybackControl : public juce::Component,
                        public juce::Slider::Listener,
                        public juce::Button::Listener
{
public:
    explicit PlaybackControl (GameSettings* gameSettings);
    ~PlaybackControl() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;

    /** Lights "BYPASS" and darkens the other two, without telling the owner (the board reset). */
    void selectBypassButton();

    /** Puts the pause button back to "PAUSE", as when playback is resumed by the game. */
    void showPauseText();

    /** Names the sound that plays on the panel's free top line ("SOUND: WHITE NOISE"). */
    void showSoundName (const juce::String& name);

    static constexpr juce::uint32 gainLabelColour = Gui::Palette::textTeal;
    static constexpr double initialOutputGain = 0.8;

    std::function<void (playbackState)> onPlaybackStateChanged;
    std::function<void (bool)> onPauseToggled;
    GainKnobLookAndFeel gainKnobLookAndFeel;
    GameSettings* settings;
    juce::Slider gainKnob;
    juce::Font font;
    PlaybackStateButton pauseButton { "PAUSE" };
    juce::Label gainLabel { {}, "GAIN" };
    PlaybackStateButton bypassButton { "BYPASS" };
    PlaybackStateButton questionButton { "QUESTION" };
    PlaybackStateButton responseButton { "RESPONSE" };
    juce::Label soundName;

private:
    void selectStateButton (PlaybackStateButton& selected);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlaybackControl)
};
