// The plug-in's entry points live at the top of the source tree: the processor is built below
// the editor and knows nothing of it, so the editor is created here.
#include "audio/PluginProcessor.h"
#include "plugin/PluginEditor.h"

juce::AudioProcessorEditor* BandwrightAudioProcessor::createEditor()
{
    return new BandwrightAudioProcessorEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new BandwrightAudioProcessor();
}
