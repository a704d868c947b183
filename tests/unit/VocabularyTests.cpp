/*
 * Checks that a default-built GameSettings holds the opening game state: level, gain and Q
 * settings, sound source, question and response frequencies and gains, journey level, counters,
 * output gain, pause flag, and three frequency lists of 3, 9 and 25 entries, each sorted
 * ascending.
 */
#include "core/GameSettings.h"

#include <gtest/gtest.h>

TEST (Vocabulary, FreshSettingsHoldTheInitialGame)
{
    GameSettings s;
    EXPECT_EQ (s.frequencyLevel, 0);
    EXPECT_EQ (s.gainSetting, G12dbBoost);
    EXPECT_EQ (s.qSetting, Always1);
    EXPECT_EQ (s.soundSource.load(), SoundSource::PassThrough);
    EXPECT_EQ (s.questionFrequency, 2000);
    EXPECT_FLOAT_EQ (s.questionGain, 12.0f);
    EXPECT_EQ (s.responseFrequency, 1000);
    EXPECT_FLOAT_EQ (s.responseGain, 12.0f);
    EXPECT_EQ (s.journeyLevel, -1);
    EXPECT_EQ (s.correctCount, 0);
    EXPECT_EQ (s.questionCount, 0);
    EXPECT_FLOAT_EQ (s.outputGain.load(), 0.8f);
    EXPECT_FALSE (s.isPaused.load());
    ASSERT_EQ (s.frequencyLists.size(), 3u);
    EXPECT_EQ (s.frequencyLists[0].size(), 3u);
    EXPECT_EQ (s.frequencyLists[1].size(), 9u);
    EXPECT_EQ (s.frequencyLists[2].size(), 25u);
    for (const auto& set : s.frequencyLists)
    {
        EXPECT_TRUE (std::is_sorted (set.begin(), set.end()));
        // Only the two larger lists must span 63 to 16000; the three-entry list is checked for
        // order alone.
        if (set.size() > 3)
        {
            EXPECT_EQ (set.front(), 63);
            EXPECT_EQ (set.back(), 16000);
        }
    }
}
