#include "Game.h"
#include "plugin/PluginProcessor.h"

Game::Game (BandwrightAudioProcessor& p) : processor (p)
{
    juce::ignoreUnused (processor);
}

void Game::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}
