#include "GameTestHelpers.h"

#include "game/Game.h"
#include "audio/PluginProcessor.h"
#include "core/QuitSignalHandler.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace
{
using ComponentTest::pumpMessages;

/** A processor built as the given plug-in format's wrapper builds it. */
std::unique_ptr<BandwrightAudioProcessor> makeProcessor (juce::AudioProcessor::WrapperType type)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (type);
    auto processor = std::make_unique<BandwrightAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    processor->setPlayConfigDetails (2, 2, 48000.0, 480);
    processor->prepareToPlay (48000.0, 480);
    return processor;
}

bool installFullMix()
{
    juce::AudioBuffer<float> tone (2, 4800);
    for (int i = 0; i < tone.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            tone.setSample (ch, i, 0.25f * std::sin (0.05f * static_cast<float> (i)));
    return TestSupport::writeWav (BandwrightAudioProcessor::getRecordingFile (SoundSource::FullMix1), tone, 48000.0);
}

float outputPeak (BandwrightAudioProcessor& processor)
{
    juce::AudioBuffer<float> buffer (2, 480);
    juce::MidiBuffer midi;
    float peak = 0.0f;
    for (int b = 0; b < 20; ++b)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        peak = juce::jmax (peak, buffer.getMagnitude (0, buffer.getNumSamples()));
    }
    return peak;
}

/** The output's peak over the last of 20 blocks whose input is a loud tone: whether the input is heard. */
float peakWithInput (BandwrightAudioProcessor& processor)
{
    juce::AudioBuffer<float> buffer (2, 480);
    juce::MidiBuffer midi;
    float peak = 0.0f;
    for (int b = 0; b < 20; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, 0.5f * std::sin (0.05f * static_cast<float> (b * 480 + i)));
        processor.processBlock (buffer, midi);
        if (b >= 10)
            peak = juce::jmax (peak, buffer.getMagnitude (0, buffer.getNumSamples()));
    }
    return peak;
}
} // namespace

// A host passes its track through; the standalone app, whose input is muted, plays a sound of its
// own from the start and on every return to free play.
TEST (Standalone, StartsAndReturnsToASoundOfItsOwn)
{
    using W = juce::AudioProcessor;
    struct Case { const char* what; W::WrapperType type; bool recordings; SoundSource expected; };
    // clang-format off
    const Case cases[] = {
        { "plug-in in a host, recordings installed", W::wrapperType_VST3,       true,  SoundSource::PassThrough },
        { "standalone, recordings installed",        W::wrapperType_Standalone, true,  SoundSource::FullMix1 },
        { "standalone, no recordings",               W::wrapperType_Standalone, false, SoundSource::WhiteNoise },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TestSupport::ScopedTempHome home;
        if (c.recordings)
        {
            ASSERT_TRUE (installFullMix());
        }

        auto processor = makeProcessor (c.type);
        EXPECT_EQ (processor->freePlaySoundSource(), c.expected);
        EXPECT_EQ (processor->gameSettings.soundSource.load(), c.expected);
        EXPECT_EQ (processor->isRecordingPlaying(), c.expected == SoundSource::FullMix1);
        // Silence in, sound out: only pass-through stays silent.
        EXPECT_EQ (outputPeak (*processor) > 0.01f, c.expected != SoundSource::PassThrough);

        {
            Game game (*processor);
            pumpMessages (60);
            game.getSession().selectSource (SoundSource::DrumsBasicSM57);
            game.getSession().returnToFreePlay (GameSession::FreePlayReturn::fromProfile);
            EXPECT_EQ (processor->gameSettings.soundSource.load(), c.expected);
            EXPECT_EQ (processor->isRecordingPlaying(), c.expected == SoundSource::FullMix1);
            EXPECT_EQ (game.playbackControl.pauseButton.isVisible(), c.expected != SoundSource::PassThrough);
        }
    }
}

// A page stops the recording; coming back from it, with or without a pause before, the sound
// plays again under PAUSE, even when the free-play source did not change on the way.
TEST (Standalone, EveryReturnToFreePlayIsHeard)
{
    TestSupport::ScopedTempHome home;
    ASSERT_TRUE (installFullMix());
    auto processor = makeProcessor (juce::AudioProcessor::wrapperType_Standalone);
    Game game (*processor);
    pumpMessages (60);
    auto& session = game.getSession();
    auto& pauseButton = game.playbackControl.pauseButton;

    using Return = GameSession::FreePlayReturn;
    for (const auto from : { Return::fromProfile, Return::fromJourney, Return::afterLevel })
    {
        for (const bool pausedBefore : { false, true })
        {
            SCOPED_TRACE (juce::String (static_cast<int> (from)) + (pausedBefore ? " paused before" : ""));
            if (pausedBefore)
            {
                game.playbackControl.buttonClicked (&pauseButton);
                ASSERT_FALSE (processor->isRecordingPlaying());
            }
            session.holdForPage();
            outputPeak (*processor); // the fade to silence
            ASSERT_FALSE (processor->isRecordingPlaying());

            session.returnToFreePlay (from);
            EXPECT_EQ (processor->gameSettings.soundSource.load(), SoundSource::FullMix1);
            EXPECT_TRUE (processor->isRecordingPlaying());
            EXPECT_GT (outputPeak (*processor), 0.01f);
            EXPECT_EQ (pauseButton.getButtonText(), "PAUSE");
            EXPECT_TRUE (pauseButton.isVisible());
        }
    }
}

// The standalone app's device input reaches the output only through pass-through and only once
// the user has unmuted it; in a host the track passes through, paused white noise included.
TEST (Standalone, TheInputIsHeardOnlyThroughAnUnmutedPassThrough)
{
    using W = juce::AudioProcessor;
    struct Case { const char* what; W::WrapperType type; SoundSource source; bool paused; bool userMuted; bool heard; };
    // clang-format off
    const Case cases[] = {
        { "host, pass-through",                   W::wrapperType_VST3,       SoundSource::PassThrough, false, true,  true },
        { "host, white noise paused",             W::wrapperType_VST3,       SoundSource::WhiteNoise,  true,  true,  true },
        { "standalone, pass-through muted",       W::wrapperType_Standalone, SoundSource::PassThrough, false, true,  false },
        { "standalone, pass-through unmuted",     W::wrapperType_Standalone, SoundSource::PassThrough, false, false, true },
        { "standalone, white noise paused",       W::wrapperType_Standalone, SoundSource::WhiteNoise,  true,  false, false },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TestSupport::ScopedTempHome home;
        auto processor = makeProcessor (c.type);
        juce::Value windowSwitch (c.userMuted);
        if (c.type == W::wrapperType_Standalone)
            processor->attachInputMuteSwitch (windowSwitch);
        processor->selectSource (c.source, c.paused);
        pumpMessages (20);
        const auto peak = peakWithInput (*processor);
        if (c.heard)
            EXPECT_GT (peak, 0.1f);
        else
            EXPECT_LT (peak, 1.0e-4f);
    }
}

// The window's "Mute audio input" switch stays the user's choice for pass-through: off (no yellow
// notice) while another source plays, the user's choice again on pass-through, a flip made away
// from pass-through kept for it, and the choice handed back for the window to store at the end.
// On pass-through with the input muted, the game screen says how to hear it.
TEST (Standalone, TheWindowsMuteSwitchIsTheUsersChoiceForPassThrough)
{
    TestSupport::ScopedTempHome home; // no recordings: white noise
    juce::Value windowSwitch (true);  // the window's default, as stored
    auto processor = makeProcessor (juce::AudioProcessor::wrapperType_Standalone);
    processor->attachInputMuteSwitch (windowSwitch);
    auto game = ComponentTest::openGameForReturningUser (*processor);
    auto& note = game->inputMutedNote;

    // Picked from the source menu, as a user does.
    const auto select = [&] (SoundSource s)
    {
        game->gameSettingsView.sourceMenu.setSelectedId (*GameVocabulary::soundSourceMenuId (s), juce::sendNotificationSync);
        pumpMessages (20);
    };
    const auto userSets = [&] (bool muted) { windowSwitch = muted; pumpMessages (20); };

    EXPECT_EQ (processor->gameSettings.soundSource.load(), SoundSource::WhiteNoise);
    EXPECT_FALSE (windowSwitch.getValue());
    EXPECT_FALSE (note.isVisible());

    select (SoundSource::PassThrough);
    EXPECT_TRUE (windowSwitch.getValue());
    EXPECT_TRUE (note.isVisible());
    EXPECT_LT (peakWithInput (*processor), 1.0e-4f);
    const auto picture = ComponentTest::render (*game, "game-pass-through-input-muted");
    EXPECT_GE (ComponentTest::textContrast (picture, note.getBounds()), 4.5);

    // The file opener's message takes the note's place rather than being drawn over it.
    game->getAudioFileOpener()->open (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("gone.flac"));
    pumpMessages (20);
    EXPECT_TRUE (game->getAudioFileOpener()->getStatusText().isNotEmpty());
    EXPECT_FALSE (note.isVisible());

    userSets (false);
    EXPECT_FALSE (processor->isInputMuted());
    EXPECT_FALSE (note.isVisible());
    EXPECT_GT (peakWithInput (*processor), 0.1f);

    select (SoundSource::WhiteNoise);
    EXPECT_FALSE (windowSwitch.getValue());
    select (SoundSource::PassThrough);
    EXPECT_FALSE (windowSwitch.getValue()) << "the user's unmute was lost";
    EXPECT_GT (peakWithInput (*processor), 0.1f);

    // Ticked in the audio settings while white noise plays: kept for pass-through, the switch off.
    select (SoundSource::WhiteNoise);
    userSets (true);
    EXPECT_FALSE (windowSwitch.getValue());
    EXPECT_TRUE (processor->isInputMuted());
    select (SoundSource::PassThrough);
    EXPECT_TRUE (windowSwitch.getValue());
    EXPECT_LT (peakWithInput (*processor), 1.0e-4f);

    select (SoundSource::WhiteNoise);
    game.reset();
    processor.reset();
    EXPECT_TRUE (windowSwitch.getValue()) << "the window would store the switch, not the user's choice";
}

// In a host there is no window switch: pass-through says nothing of muted inputs.
TEST (Standalone, APlugInShowsNoInputNote)
{
    TestSupport::ScopedTempHome home;
    auto processor = makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    auto game = ComponentTest::openGameForReturningUser (*processor);
    game->getSession().selectSource (SoundSource::PassThrough);
    pumpMessages (20);
    EXPECT_FALSE (game->inputMutedNote.isVisible());
}

// SIGTERM and SIGINT, from whichever thread receives them, become one call on the message
// thread; a second signal would take the default action; afterwards the old actions are back.
TEST (QuitSignal, ArrivesOnTheMessageThreadOnce)
{
    for (int sig : { SIGTERM, SIGINT })
    {
        SCOPED_TRACE (sig);
        struct sigaction before {};
        sigaction (sig, nullptr, &before);

        int calls = 0;
        bool onMessageThread = false;
        {
            QuitSignalHandler handler ([&] {
                ++calls;
                onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
            });
            std::thread sender ([sig] { ::kill (::getpid(), sig); });
            sender.join();
            for (int i = 0; i < 100 && calls == 0; ++i)
                pumpMessages (20);

            EXPECT_EQ (calls, 1);
            EXPECT_TRUE (onMessageThread);

            struct sigaction during {};
            sigaction (sig, nullptr, &during);
            EXPECT_EQ (during.sa_handler, SIG_DFL);
        }

        struct sigaction after {};
        sigaction (sig, nullptr, &after);
        EXPECT_EQ (after.sa_handler, before.sa_handler);
    }
}
