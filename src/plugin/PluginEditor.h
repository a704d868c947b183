#pragma once

#include "audio/PluginProcessor.h"
#include "game/Game.h"
#include "ui/TooltipLookAndFeel.h"
#include "ui/ZoomButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

class BandwrightAudioProcessorEditor : public juce::AudioProcessorEditor,
                                       public juce::FileDragAndDropTarget,
                                       private juce::FocusChangeListener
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
    ZoomButton& getZoomButton() noexcept { return zoomButton; }

    /** The whole game drawn at this scale (1.5 means 150 %): resizes the window and remembers
        the choice, as the preference for new windows and in this instance's state. */
    void setUiScale (float scale);
    float getUiScale() const noexcept { return uiScale; }

    /** The scale a new window opens at: this instance's own, else the "uiscale" preference,
        else the largest zoom step that fits the primary display's work area. */
    static float initialScale (const GameSettings&, const juce::PropertySet* preferences);

    /** Where the zoom pill sits, in the game's own pixels: the free bottom-left corner. */
    static juce::Rectangle<int> zoomButtonBounds() { return { 8, 694, 56, 20 }; }

    /** An audio file dropped on the window plays as the free-play source; while one is dragged
        over, the window's edge lights up to say it will take it. */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray&, int, int) override;
    void fileDragExit (const juce::StringArray&) override;
    void filesDropped (const juce::StringArray& files, int, int) override;
    void paintOverChildren (juce::Graphics&) override;
    bool isShowingDropTarget() const noexcept { return dropHighlighted; }

private:
    void applyScale (float scale);
    void rememberScale();

    /** The window keeping the keyboard for itself (as the standalone app's does when it first
        gets the input focus) hands it on to the editor. */
    void globalFocusChanged (juce::Component* focusedComponent) override;

    BandwrightAudioProcessor& processorRef;
    Game game;
    ZoomButton zoomButton;
    float uiScale = 1.0f;
    // Set while the editor resizes itself, so that only the user's and the host's resizes count as a choice.
    bool applyingScale = false;
    TooltipLookAndFeel tooltipLookAndFeel;
    juce::TooltipWindow tooltipWindow { this, tooltipDelayMs };
    bool dropHighlighted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandwrightAudioProcessorEditor)
};
