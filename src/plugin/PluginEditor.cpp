#include "PluginEditor.h"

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
