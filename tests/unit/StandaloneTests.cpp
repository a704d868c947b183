#include "ComponentTestHelpers.h"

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
