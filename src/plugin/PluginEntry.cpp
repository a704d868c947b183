// The plug-in's entry points live at the top of the source tree: the processor is built below
// the editor and knows nothing of it, so the editor is created here.
#include "audio/PluginProcessor.h"
#include "game/LevelMatchToggle.h"
#include "plugin/PluginEditor.h"
#include "store/XmlPersistenceInterface.h"

juce::AudioProcessorEditor* BandwrightAudioProcessor::createEditor()
{
    return new BandwrightAudioProcessorEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto* processor = new BandwrightAudioProcessor();

    // Level matching starts as the user last left it; a host session's state, restored after
    // this, has the last word for its own instance.
    auto& store = XmlPersistenceInterface::getInstance();
    store.initProperties();
    if (auto* preferences = store.properties.getUserSettings())
        processor->gameSettings.levelMatch = preferences->getValue (LevelMatchToggle::preferenceKey) == "1";

    return processor;
}
