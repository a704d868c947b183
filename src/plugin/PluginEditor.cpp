#include "PluginEditor.h"

#include "BinaryData.h"

BandwrightAudioProcessorEditor::BandwrightAudioProcessorEditor (BandwrightAudioProcessor& p)
    : AudioProcessorEditor (&p), processorRef (p), game (p)
{
    addAndMakeVisible (game);
    setResizable (false, false);
    setSize (editorWidth, editorHeight);
}

void BandwrightAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::grey);
}

void BandwrightAudioProcessorEditor::resized()
{
    game.setBounds (getLocalBounds());
}

void BandwrightAudioProcessorEditor::parentHierarchyChanged()
{
    // In the standalone app the editor sits in the wrapper's window: give that window the
    // application's icon, in its title bar and for the desktop's task switcher. A host's
    // window belongs to the host.
    if (processorRef.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        return;

    auto* window = findParentComponentOfClass<juce::DocumentWindow>();
    if (window == nullptr)
        return;

    const auto icon = juce::ImageCache::getFromMemory (BinaryData::app_icon_png, BinaryData::app_icon_pngSize);
    window->setIcon (icon);
    if (auto* peer = window->getPeer())
        peer->setIcon (icon);
}
