#pragma once

#include "audio/PluginProcessor.h"
#include "game/Game.h"
#include "ui/TooltipLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

class BandwrightAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int editorWidth = 1043;
    static constexpr int editorHeight = 722;
    static constexpr int tooltipDelayMs = 700;

    explicit BandwrightAudioProcessorEditor (BandwrightAudioProcessor&);
    ~BandwrightAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** A click anywhere in the window gives the editor the keyboard and is an interaction. */
    void mouseDown (const juce::MouseEvent&) override;
    /** Every key is an interaction; keys the game does not use return false, so a host's own
        shortcuts keep working. */
    bool keyPressed (const juce::KeyPress&) override;
    /** In the standalone app: the window's icon, and the keyboard as soon as the window shows. */
    void parentHierarchyChanged() override;

    Game& getGame() noexcept { return game; }

private:
    BandwrightAudioProcessor& processorRef;
    Game game;
    TooltipLookAndFeel tooltipLookAndFeel;
    juce::TooltipWindow tooltipWindow { this, tooltipDelayMs };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandwrightAudioProcessorEditor)
};
