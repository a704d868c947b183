#include "audio/PluginState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace
{
// Attribute names, upper camel case as in the progress files.
constexpr const char* versionAttribute = "Version";
constexpr const char* frequencyLevelAttribute = "FrequencyLevel";
constexpr const char* gainSettingAttribute = "GainSetting";
constexpr const char* qSettingAttribute = "QSetting";
constexpr const char* soundSourceAttribute = "SoundSource";
constexpr const char* uiScaleAttribute = "UiScale";

/** An attribute that is present and a whole number within [low, high). */
std::optional<int> readIndex (const juce::XmlElement& e, const char* name, int low, int high)
{
    if (! e.hasAttribute (name))
        return std::nullopt;
    const auto text = e.getStringAttribute (name).trim();
    if (text.isEmpty() || ! text.containsOnly ("-0123456789") || text.length() > 9)
        return std::nullopt;
    const auto value = text.getIntValue();
    if (value < low || value >= high)
        return std::nullopt;
    return value;
}
} // namespace

PluginState PluginState::capture (const GameSettings& settings)
{
    PluginState state;
    state.frequencyLevel = settings.frequencyLevel;
    state.gainSetting = settings.gainSetting;
    state.qSetting = settings.qSetting;
    state.soundSource = settings.soundSource.load();
    state.uiScale = settings.uiScale.load();
    return state;
}

void PluginState::applyTo (GameSettings& settings) const
{
    settings.frequencyLevel = frequencyLevel;
    settings.gainSetting = gainSetting;
    settings.qSetting = qSetting;
    settings.soundSource = soundSource;
    settings.uiScale = uiScale;
}

std::unique_ptr<juce::XmlElement> PluginState::toXml() const
{
    auto e = std::make_unique<juce::XmlElement> (rootTag);
    e->setAttribute (versionAttribute, currentVersion);
    e->setAttribute (frequencyLevelAttribute, frequencyLevel);
    e->setAttribute (gainSettingAttribute, (int) gainSetting);
    e->setAttribute (qSettingAttribute, (int) qSetting);
    e->setAttribute (soundSourceAttribute, (int) soundSource);
    if (uiScale > 0.0f)
        e->setAttribute (uiScaleAttribute, (double) uiScale);
    return e;
}

PluginState::ReadResult PluginState::fromXml (const juce::XmlElement& e, const PluginState& startingValues)
{
    if (! e.hasTagName (rootTag))
        return { std::nullopt, "plug-in state ignored: root is <" + e.getTagName() + ">" };

    const auto version = e.getIntAttribute (versionAttribute, 0);
    if (version > currentVersion)
        return { std::nullopt, "plug-in state ignored: version " + juce::String (version)
                                   + " is newer than " + juce::String (currentVersion) };
    if (version < 1)
        return { std::nullopt, "plug-in state ignored: no version" };

    auto state = startingValues;
    if (auto v = readIndex (e, frequencyLevelAttribute, 0, GameVocabulary::numFrequencyLevels))
        state.frequencyLevel = *v;
    if (auto v = readIndex (e, gainSettingAttribute, 0, GameVocabulary::numGainSettings))
        state.gainSetting = (GainSetting) *v;
    if (auto v = readIndex (e, qSettingAttribute, 0, GameVocabulary::numQSettings))
        state.qSetting = (QSetting) *v;
    if (auto v = readIndex (e, soundSourceAttribute, 0, GameVocabulary::numSoundSources); v && GameVocabulary::isValidSoundSource (*v))
        state.soundSource = (SoundSource) *v;
    if (e.hasAttribute (uiScaleAttribute))
    {
        const auto scale = (float) e.getDoubleAttribute (uiScaleAttribute);
        if (std::isfinite (scale) && scale >= UiScale::smallest && scale <= UiScale::largest)
            state.uiScale = scale;
    }
    return { state, {} };
}

PluginState::ReadResult PluginState::fromBinary (const void* data, int sizeInBytes, const PluginState& startingValues)
{
    if (data == nullptr || sizeInBytes <= 0)
        return {};

    const auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr)
        return { std::nullopt, "plug-in state ignored: " + juce::String (sizeInBytes) + " bytes that are not a state" };

    return fromXml (*xml, startingValues);
}

void PluginState::toBinary (juce::MemoryBlock& destination) const
{
    destination.reset();
    juce::AudioProcessor::copyXmlToBinary (*toXml(), destination);
}
