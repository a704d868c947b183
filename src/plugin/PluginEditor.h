#pragma once

#include "PluginProcessor.h"
#include "game/Game.h"

#include <juce_audio_processors/juce_audio_processors.h>

class BandwrightAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int editorWidth = 1043;
    static constexpr int editorHeight = 722;

    explicit BandwrightAudioProcessorEditor (BandwrightAudioProcessor&);

    void paint (juce::Graphics&) override;
    void resized() override;
    void parentHierarchyChanged() override;

    Game& getGame() noexcept { return game; }

private:
    BandwrightAudioProcessor& processorRef;
    Game game;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandwrightAudioProcessorEditor)
};
