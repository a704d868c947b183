#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class BandwrightAudioProcessor;

/** The game screen: holds every element of the game. */
class Game : public juce::Component
{
public:
    explicit Game (BandwrightAudioProcessor&);

    void paint (juce::Graphics&) override;

    static constexpr juce::uint32 backgroundColour = 0xff06201d;

private:
    BandwrightAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Game)
};
