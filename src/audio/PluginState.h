#pragma once

#include "core/GameSettings.h"
#include "core/UiScale.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

/** What a host keeps of one instance in its project: the free-play settings and the window's
    scale, as versioned XML. A later version adds attributes and reads older states; a state
    from a newer version, or one that is damaged, is ignored.

    <BandwrightState Version="1" FrequencyLevel="1" GainSetting="6" QSetting="2"
                     SoundSource="1" UiScale="1.5" LevelMatch="1"
                     SmartPractice="0"/>

    Numbers are the vocabulary's stored values. A missing or out-of-range attribute leaves its
    setting as it is.
*/
struct PluginState
{
    static constexpr const char* rootTag = "BandwrightState";
    static constexpr int currentVersion = 1;

    int frequencyLevel = 0;
    GainSetting gainSetting = G12dbBoost;
    QSetting qSetting = Always1;
    SoundSource soundSource = SoundSource::PassThrough;
    /** 0 when the instance has no scale of its own yet. */
    float uiScale = 0.0f;
    bool levelMatch = false;
    bool smartPractice = false;

    /** The settings as they are now. */
    static PluginState capture (const GameSettings&);
    /** Writes every field into the settings. */
    void applyTo (GameSettings&) const;

    std::unique_ptr<juce::XmlElement> toXml() const;

    struct ReadResult;

    /** Reads a state element over the given starting values (those of missing attributes). */
    static ReadResult fromXml (const juce::XmlElement&, const PluginState& startingValues);

    /** Host data framed as AudioProcessor::copyXmlToBinary frames XML. Empty data is the state of a
        version that saved nothing: no state and no problem. */
    static ReadResult fromBinary (const void* data, int sizeInBytes, const PluginState& startingValues);
    void toBinary (juce::MemoryBlock&) const;
};

/** A state read from a host: the state, or nothing and (unless the data was simply empty) why. */
struct PluginState::ReadResult
{
    std::optional<PluginState> state;
    juce::String problem;
};
