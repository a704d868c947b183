#include "plugin/PluginEditor.h"

#include "BinaryData.h"

BandwrightAudioProcessorEditor::BandwrightAudioProcessorEditor (BandwrightAudioProcessor& p)
    : AudioProcessorEditor (&p), processorRef (p), game (p)
{
    addAndMakeVisible (game);
    setResizable (false, false);
    setSize (editorWidth, editorHeight);

    tooltipWindow.setLookAndFeel (&tooltipLookAndFeel);
    setWantsKeyboardFocus (true);
    // Clicks on any child reach mouseDown, so a click anywhere hands the keyboard to the editor
    // and counts as an interaction.
    addMouseListener (this, true);
}

BandwrightAudioProcessorEditor::~BandwrightAudioProcessorEditor()
{
    removeMouseListener (this);
    tooltipWindow.setLookAndFeel (nullptr);
}

void BandwrightAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::grey);
}

void BandwrightAudioProcessorEditor::resized()
{
    game.setBounds (getLocalBounds());
}

void BandwrightAudioProcessorEditor::mouseDown (const juce::MouseEvent&)
{
    game.getSession().noteInteraction();
    if (! hasKeyboardFocus (true))
        grabKeyboardFocus();
}

bool BandwrightAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    game.getSession().noteInteraction();
    return game.keyPressed (key);
}

void BandwrightAudioProcessorEditor::parentHierarchyChanged()
{
    // A host's window belongs to the host; the standalone app's is ours.
    if (processorRef.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        return;

    // The application's icon, in the title bar and for the desktop's task switcher.
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
    {
        const auto icon = juce::ImageCache::getFromMemory (BinaryData::app_icon_png, BinaryData::app_icon_pngSize);
        window->setIcon (icon);
        if (auto* peer = window->getPeer())
            peer->setIcon (icon);
    }

    // The keyboard, once the window has been made visible and active.
    if (isShowing())
    {
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<juce::Component> (this)]
        {
            if (safe != nullptr && safe->isShowing())
                safe->grabKeyboardFocus();
        });
    }
}
