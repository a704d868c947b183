#include <gtest/gtest.h>

#include "ComponentTestHelpers.h"
#include "audio/PluginProcessor.h"
#include "audio/PluginState.h"
#include "core/Utils.h"

#include <thread>

namespace
{
juce::MemoryBlock stateOf (BandwrightAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

juce::MemoryBlock binaryOf (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), block);
    return block;
}

void setState (BandwrightAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

juce::String logText()
{
    return Utils::dataFolder().getChildFile ("BWRDebugLog.txt").loadFileAsString();
}

void expectDefaults (const GameSettings& s)
{
    EXPECT_EQ (s.frequencyLevel, 0);
    EXPECT_EQ (s.gainSetting, G12dbBoost);
    EXPECT_EQ (s.qSetting, Always1);
    EXPECT_EQ (s.soundSource.load(), SoundSource::PassThrough);
    EXPECT_EQ (s.uiScale.load(), 0.0f);
    EXPECT_FALSE (s.levelMatch.load());
}
} // namespace

// A project saved with one instance reopens another with the same free-play settings and scale.
TEST (PluginStateRoundTrip, ANewInstanceTakesOverTheSavedSettings)
{
    BandwrightAudioProcessor saved;
    saved.gameSettings.frequencyLevel = 2;
    saved.gameSettings.gainSetting = G6or3dbBoostCut;
    saved.gameSettings.qSetting = QuizOneTwo;
    saved.gameSettings.soundSource = SoundSource::WhiteNoise;
    saved.gameSettings.uiScale = 1.5f;
    saved.gameSettings.levelMatch = true;
    saved.gameSettings.smartPractice = true;
    const auto block = stateOf (saved);

    BandwrightAudioProcessor reopened;
    setState (reopened, block);
    const auto& s = reopened.gameSettings;
    EXPECT_EQ (s.frequencyLevel, 2);
    EXPECT_EQ (s.gainSetting, G6or3dbBoostCut);
    EXPECT_EQ (s.qSetting, QuizOneTwo);
    EXPECT_EQ (s.soundSource.load(), SoundSource::WhiteNoise);
    EXPECT_FLOAT_EQ (s.uiScale.load(), 1.5f);
    EXPECT_TRUE (s.levelMatch.load());
    EXPECT_TRUE (s.smartPractice);
    EXPECT_TRUE (s.preferencesApplied);
    EXPECT_EQ (stateOf (reopened), block);

    // The XML a later version extends: a versioned root, one attribute per setting.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "BandwrightState");
    EXPECT_EQ (xml->getIntAttribute ("Version"), 1);
    EXPECT_EQ (xml->getIntAttribute ("GainSetting"), (int) G6or3dbBoostCut);
}

// A host restoring from a background thread: the settings change later, on the message thread.
TEST (PluginStateRestore, FromABackgroundThreadLandsOnTheMessageThread)
{
    BandwrightAudioProcessor saved;
    saved.gameSettings.frequencyLevel = 2;
    saved.gameSettings.soundSource = SoundSource::WhiteNoise;
    const auto block = stateOf (saved);

    BandwrightAudioProcessor reopened;
    std::thread hostThread ([&] { setState (reopened, block); });
    hostThread.join();
    EXPECT_EQ (reopened.gameSettings.frequencyLevel, 0);

    ComponentTest::pumpMessages();
    EXPECT_EQ (reopened.gameSettings.frequencyLevel, 2);
    EXPECT_EQ (reopened.gameSettings.soundSource.load(), SoundSource::WhiteNoise);
}

// States the instance cannot use leave it as it was; only real problems are logged.
TEST (PluginStateRestore, EmptyDamagedAndNewerStatesChangeNothing)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock data;
        const char* logged; // nullptr: nothing logged
    };
    juce::MemoryBlock garbage;
    for (int i = 0; i < 64; ++i)
        garbage.append ("\x97\x01", 2);
    auto truncated = binaryOf (R"(<BandwrightState Version="1" GainSetting="7"/>)");
    truncated.setSize (10);
    // Framed right, but its text is broken UTF-8 (lead bytes without continuation bytes, an
    // overlong form), on which JUCE's XML parser would read past the end.
    const auto framed = [] (const std::string& text)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) text.size());
        out.write (text.data(), text.size());
        out.writeByte (0);
        return block;
    };
    const auto brokenText = framed ("<Bandwright\xcb\xcb\xcb\xcb\xcb\xcb\xcb\xcbgain=\"3\"/>");
    const auto overlongText = framed ("<BandwrightState Version=\"1\" GainSetting=\"7\"/>ta\xe0\x96\xac");

    const std::vector<Case> cases {
        { "empty (an older version saved nothing)", {}, nullptr },
        { "bytes that are no state", garbage, "not a state" },
        { "a cut-off state", truncated, "not a state" },
        { "broken UTF-8", brokenText, "not a state" },
        { "an overlong UTF-8 form", overlongText, "not a state" },
        { "another plug-in's XML", binaryOf ("<Parameters GainSetting=\"7\"/>"), "root is <Parameters>" },
        { "no version", binaryOf (R"(<BandwrightState GainSetting="7"/>)"), "no version" },
        { "a newer version", binaryOf (R"(<BandwrightState Version="2" GainSetting="7" SoundSource="1"/>)"), "version 2 is newer" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BandwrightAudioProcessor processor;
        const auto logBefore = logText();
        processor.setStateInformation (c.data.getData(), (int) c.data.getSize());
        expectDefaults (processor.gameSettings);

        const auto added = logText().substring (logBefore.length());
        if (c.logged == nullptr)
            EXPECT_FALSE (added.contains ("plug-in state")) << added;
        else
            EXPECT_TRUE (added.contains (c.logged)) << added;
    }
}

// Each setting is read on its own: a value out of its table keeps what the instance had.
TEST (PluginStateRestore, OutOfRangeValuesKeepTheCurrentSetting)
{
    BandwrightAudioProcessor processor;
    processor.gameSettings.gainSetting = G3dbCut;
    setState (processor, binaryOf (R"(<BandwrightState Version="1" FrequencyLevel="3" GainSetting="18" QSetting="-1"
                                        SoundSource="67" UiScale="9" Unknown="x"/>)"));
    EXPECT_EQ (processor.gameSettings.frequencyLevel, 0);
    EXPECT_EQ (processor.gameSettings.gainSetting, G3dbCut);
    EXPECT_EQ (processor.gameSettings.qSetting, Always1);
    EXPECT_EQ (processor.gameSettings.soundSource.load(), SoundSource::PassThrough);
    EXPECT_EQ (processor.gameSettings.uiScale.load(), 0.0f);

    // Only the attributes present are taken: a state with the gain alone sets the gain alone.
    setState (processor, binaryOf (R"(<BandwrightState Version="1" GainSetting="17"/>)"));
    EXPECT_EQ (processor.gameSettings.gainSetting, G6or3dbBoostCut);
    EXPECT_EQ (processor.gameSettings.frequencyLevel, 0);
}
