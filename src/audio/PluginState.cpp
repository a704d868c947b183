#include "audio/PluginState.h"

#include "core/XmlReadingRules.h"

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
constexpr const char* levelMatchAttribute = "LevelMatch";
constexpr const char* smartPracticeAttribute = "SmartPractice";
constexpr const char* audioFileAttribute = "AudioFile";

// The framing JUCE's AudioProcessor::copyXmlToBinary uses (its magic number, the text's length,
// the text, a zero byte), written here with juce_core alone so the reader can be fuzzed alone.
constexpr juce::uint32 xmlMagic = 0x21324356;
constexpr int headerBytes = 8;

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
    state.levelMatch = settings.levelMatch.load();
    state.smartPractice = settings.smartPractice;
    return state;
}

void PluginState::applyTo (GameSettings& settings) const
{
    settings.frequencyLevel = frequencyLevel;
    settings.gainSetting = gainSetting;
    settings.qSetting = qSetting;
    settings.soundSource = soundSource;
    settings.uiScale = uiScale;
    settings.levelMatch = levelMatch;
    settings.smartPractice = smartPractice;
    // The project's choice wins over the preferences the first game screen would apply.
    settings.preferencesApplied = true;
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
    e->setAttribute (levelMatchAttribute, levelMatch ? "1" : "0");
    e->setAttribute (smartPracticeAttribute, smartPractice ? "1" : "0");
    if (audioFile.isNotEmpty())
        e->setAttribute (audioFileAttribute, audioFile);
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
        const auto scale = (float) XmlReadingRules::parseDouble (e.getStringAttribute (uiScaleAttribute));
        if (std::isfinite (scale) && scale >= UiScale::smallest && scale <= UiScale::largest)
            state.uiScale = scale;
    }
    if (auto v = readIndex (e, levelMatchAttribute, 0, 2))
        state.levelMatch = *v == 1;
    if (auto v = readIndex (e, smartPracticeAttribute, 0, 2))
        state.smartPractice = *v == 1;
    // Only a full path: a project never names a file relative to wherever the host runs.
    if (const auto path = e.getStringAttribute (audioFileAttribute); juce::File::isAbsolutePath (path))
        state.audioFile = path;
    return { state, {} };
}

PluginState::ReadResult PluginState::fromBinary (const void* data, int sizeInBytes, const PluginState& startingValues)
{
    if (data == nullptr || sizeInBytes <= 0)
        return {};

    const auto notAState = ReadResult { std::nullopt, "plug-in state ignored: " + juce::String (sizeInBytes) + " bytes that are not a state" };
    if (sizeInBytes <= headerBytes || juce::ByteOrder::littleEndianInt (data) != xmlMagic)
        return notAState;

    const auto textLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (textLength <= 0)
        return notAState;

    // JUCE's XML parser reads past the end of text whose UTF-8 is broken (a lead byte without its
    // continuation bytes, an overlong form), so such text is refused before it gets there.
    const auto* textStart = static_cast<const char*> (data) + headerBytes;
    const auto textBytes = juce::jmin (sizeInBytes - headerBytes, textLength);
    if (! XmlReadingRules::isStrictUtf8 (textStart, static_cast<size_t> (textBytes)))
        return notAState;

    const auto text = juce::String::fromUTF8 (textStart, textBytes);
    // JUCE's parser never returns on text after a processing instruction inside an element.
    const auto xml = XmlReadingRules::parse (text);
    if (xml == nullptr)
        return notAState;

    return fromXml (*xml, startingValues);
}

void PluginState::toBinary (juce::MemoryBlock& destination) const
{
    destination.reset();
    {
        juce::MemoryOutputStream out (destination, false);
        out.writeInt ((int) xmlMagic);
        out.writeInt (0);
        toXml()->writeTo (out, juce::XmlElement::TextFormat().singleLine());
        out.writeByte (0);
    }
    // The text's length, now that it is known.
    const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) (destination.getSize() - headerBytes - 1));
    destination.copyFrom (&length, 4, sizeof (length));
}
