#pragma once

#include "audio/PluginProcessor.h"
#include "game/Game.h"
#include "ui/TooltipLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

class BandwrightAudioProcessorEditor : public juce::AudioProcessorEditor, public juce::FileDragAndDropTarget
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

    /** An audio file dropped on the window plays as the free-play source; while one is dragged
        over, the window's edge lights up to say it will take it. */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray&, int, int) override;
    void fileDragExit (const juce::StringArray&) override;
    void filesDropped (const juce::StringArray& files, int, int) override;
    void paintOverChildren (juce::Graphics&) override;
    bool isShowingDropTarget() const noexcept { return dropHighlighted; }

private:
    BandwrightAudioProcessor& processorRef;
    Game game;
    TooltipLookAndFeel tooltipLookAndFeel;
    juce::TooltipWindow tooltipWindow { this, tooltipDelayMs };
    bool dropHighlighted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandwrightAudioProcessorEditor)
};
