/*
 * Tests the game's rules without any window. It covers QuestionGenerator's random ints, the spread
 * of drawn frequencies and gains for each setting, the exact mapping from scripted draws to gains,
 * and the starting response gains. It also covers ResponseJudge's verdicts and score text, and
 * SessionRules' practice-time and session-length ticks. The statistical tests count many real
 * draws and compare each count to its binomial expectation with a six-standard-deviation margin.
 * ScriptedRandom instead feeds chosen answers to pin single draws and records the bound of each
 * request.
 */
#include "session/QuestionGenerator.h"
#include "session/ResponseJudge.h"
#include "session/SessionRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <map>
#include <set>

namespace
{
// Each count is allowed six standard deviations either side of its expectation: a correct
// generator lands outside with probability ~2e-9 per count, so all the counts below together
// fail far less than once in a million runs, while a skipped or doubled value fails at once.
void expectUniformCounts (const std::map<int, int>& counts, const std::vector<int>& values, int draws)
{
    // Each draw hits a given value with p = 1/size. For 9 values over 12000 draws that is 1333.3
    // expected, with tolerance 6·sqrt(12000·(1/9)·(8/9)) ≈ 206.6.
    const double p = 1.0 / static_cast<double> (values.size());
    const double expected = draws * p;
    const double tolerance = 6.0 * std::sqrt (draws * p * (1.0 - p));

    int total = 0;
    // First pass: every counted value must be an expected one, and the counts must sum to the
    // number of draws.
    for (const auto& [value, count] : counts)
    {
        EXPECT_NE (std::find (values.begin(), values.end(), value), values.end()) << "unexpected value " << value;
        total += count;
    }
    EXPECT_EQ (total, draws);

    // Second pass walks the expected values, so a value never drawn counts as 0 and fails instead
    // of being skipped.
    for (auto value : values)
    {
        const auto it = counts.find (value);
        const int count = it == counts.end() ? 0 : it->second;
        EXPECT_NEAR (count, expected, tolerance) << "value " << value;
    }
}

/** Hands out scripted answers and records the n of every call. */
struct ScriptedRandom
{
    // Answers are consumed from the front, and asked holds each call's bound n in order.
    std::deque<int> answers;
    std::vector<int> asked;

    QuestionGenerator::RandomIntSource source()
    {
        return [this] (int n)
        {
            asked.push_back (n);
            // Once the script runs out, every further call returns 0.
            if (answers.empty())
                return 0;
            const auto a = answers.front();
            answers.pop_front();
            return a;
        };
    }
};

// Gains become whole-dB integer keys, for example -6.0f becomes -6, so they can index the count
// map.
int gainKey (float gain) { return static_cast<int> (std::lround (gain)); }
} // namespace

TEST (QuestionGenerator, RandomIntStaysInRangeAndReachesEveryValue)
{
    // With n = 1 the only value in range is 0.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ (QuestionGenerator::getRandomInt (1), 0);

    for (int n : { 2, 3, 9, 25 })
    {
        std::set<int> seen;
        // For n = 25 the chance that a given value never appears in 2000 draws is (24/25)^2000,
        // about e^-82.
        for (int i = 0; i < 2000; ++i)
        {
            const auto r = QuestionGenerator::getRandomInt (n);
            ASSERT_GE (r, 0);
            ASSERT_LT (r, n);
            seen.insert (r);
        }
        EXPECT_EQ (static_cast<int> (seen.size()), n) << "n = " << n;
    }
}

TEST (QuestionGenerator, EveryFrequencyOfEachSetComesUpWithEqualProbability)
{
    GameSettings settings;
    for (int level = 0; level < 3; ++level)
    {
        settings.frequencyLevel = level;
        const auto& set = settings.frequencyLists[static_cast<size_t> (level)];
        const int draws = level == 2 ? 25000 : 12000;

        std::map<int, int> counts;
        int repeats = 0;
        int previous = -1;
        for (int i = 0; i < draws; ++i)
        {
            // drawQuestion writes its frequency into settings.questionFrequency, which is then
            // counted.
            QuestionGenerator::drawQuestion (settings, QuestionGenerator::getRandomInt);
            ++counts[settings.questionFrequency];
            // A repeat is a draw equal to the one before. previous starts at -1, so the first draw
            // never counts.
            repeats += settings.questionFrequency == previous ? 1 : 0;
            previous = settings.questionFrequency;
        }
        expectUniformCounts (counts, set, draws);

        // No memory of the previous question: the same frequency follows itself as often as chance
        // gives. Adjacent-pair indicators of uniform draws are pairwise independent, so the
        // variance is exactly (draws − 1) p (1 − p).
        const double p = 1.0 / static_cast<double> (set.size());
        // For example, 12000 draws give 11999 adjacent pairs, and with 9 frequencies 1333.2
        // repeats are expected.
        const double pairs = draws - 1;
        EXPECT_NEAR (repeats, pairs * p, 6.0 * std::sqrt (pairs * p * (1.0 - p))) << "level " << level;
    }
}

TEST (QuestionGenerator, EachGainOfADrawingSettingComesUpWithItsProbabilityAndNeverZero)
{
    // Only settings that draw their gain appear here. The fixed ones appear in the next test with
    // no gain draws.
    const GainSetting drawing[] = { G12dbBoostCut, G9dbBoostCut, G6dbBoostCut, G3dbBoostCut,
                                    G12or6dbBoost, G12or6dbCut, G6or3dbBoost, G6or3dbCut,
                                    G12or6dbBoostCut, G6or3dbBoostCut };
    for (auto setting : drawing)
    {
        GameSettings settings;
        settings.gainSetting = setting;
        // Fewer draws than for the frequencies: the mapping from draws to gains is pinned down
        // exactly below, so this only has to catch a gain that is missing or grossly off.
        const int draws = 4000;
        std::map<int, int> counts;
        for (int i = 0; i < draws; ++i)
        {
            QuestionGenerator::drawQuestion (settings, QuestionGenerator::getRandomInt);
            // No setting here may produce a 0 dB question.
            ASSERT_NE (settings.questionGain, 0.0f) << GameVocabulary::gainSettingKey (setting);
            ++counts[gainKey (settings.questionGain)];
        }

        std::vector<int> expected;
        // The expected values are questionGains for the setting, each to come up equally often.
        for (auto g : GameVocabulary::questionGains (setting))
            expected.push_back (gainKey (g));
        SCOPED_TRACE (GameVocabulary::gainSettingKey (setting));
        expectUniformCounts (counts, expected, draws);
    }
}

TEST (QuestionGenerator, DrawsMapToGainsAsTheSettingPrescribes)
{
    struct Case { GainSetting setting; std::vector<int> draws; float gain; };
    // The draws are the scripted answers after the frequency's. Fixed settings take none and pairs
    // take one, where 1 picks the boost or the larger size. The four-gain settings take two, size
    // first, then sign. For example, {0, 1} gives +6 for G12or6dbBoostCut.
    const Case cases[] = {
        { G12dbBoost, {}, 12.0f },          { G12dbCut, {}, -12.0f },
        { G9dbBoost, {}, 9.0f },            { G9dbCut, {}, -9.0f },
        { G6dbBoost, {}, 6.0f },            { G6dbCut, {}, -6.0f },
        { G3dbBoost, {}, 3.0f },            { G3dbCut, {}, -3.0f },
        { G12dbBoostCut, { 1 }, 12.0f },    { G12dbBoostCut, { 0 }, -12.0f },
        { G9dbBoostCut, { 1 }, 9.0f },      { G9dbBoostCut, { 0 }, -9.0f },
        { G6dbBoostCut, { 1 }, 6.0f },      { G6dbBoostCut, { 0 }, -6.0f },
        { G3dbBoostCut, { 1 }, 3.0f },      { G3dbBoostCut, { 0 }, -3.0f },
        { G12or6dbBoost, { 1 }, 12.0f },    { G12or6dbBoost, { 0 }, 6.0f },
        { G12or6dbCut, { 1 }, -12.0f },     { G12or6dbCut, { 0 }, -6.0f },
        { G6or3dbBoost, { 1 }, 6.0f },      { G6or3dbBoost, { 0 }, 3.0f },
        { G6or3dbCut, { 1 }, -6.0f },       { G6or3dbCut, { 0 }, -3.0f },
        { G12or6dbBoostCut, { 1, 1 }, 12.0f }, { G12or6dbBoostCut, { 1, 0 }, -12.0f },
        { G12or6dbBoostCut, { 0, 1 }, 6.0f },  { G12or6dbBoostCut, { 0, 0 }, -6.0f },
        { G6or3dbBoostCut, { 1, 1 }, 6.0f },   { G6or3dbBoostCut, { 1, 0 }, -6.0f },
        { G6or3dbBoostCut, { 0, 1 }, 3.0f },   { G6or3dbBoostCut, { 0, 0 }, -3.0f },
    };

    for (const auto& c : cases)
    {
        GameSettings settings;
        settings.gainSetting = c.setting;
        settings.frequencyLevel = 1;
        // questionQ is set before the draw and checked unchanged after it.
        settings.questionQ = 2;
        ScriptedRandom random;
        // Answer 4 picks index 4 of the level-1 set, which the test expects to be 1000 Hz.
        random.answers = { 4 }; // the frequency: the fifth of nine
        random.answers.insert (random.answers.end(), c.draws.begin(), c.draws.end());

        QuestionGenerator::drawQuestion (settings, random.source());

        SCOPED_TRACE (GameVocabulary::gainSettingKey (c.setting));
        EXPECT_EQ (settings.questionFrequency, 1000);
        EXPECT_EQ (settings.questionGain, c.gain);
        EXPECT_EQ (settings.questionQ, 2);
        // One call for the frequency over the set's size, then one per gain draw over 2.
        std::vector<int> expectedAsks { 9 };
        expectedAsks.insert (expectedAsks.end(), c.draws.size(), 2);
        EXPECT_EQ (random.asked, expectedAsks);
    }
}

TEST (QuestionGenerator, StartingResponseGainPerSetting)
{
    // Indexed by GainSetting's integer value 0 to 17, and every third entry is 0.
    const float expected[18] = { 12, -12, 0, 9, -9, 0, 6, -6, 0, 3, -3, 0, 6, -12, 0, 3, -6, 0 };
    for (int i = 0; i < 18; ++i)
    {
        const auto setting = static_cast<GainSetting> (i);
        EXPECT_EQ (QuestionGenerator::startingResponseGain (setting), expected[i]) << GameVocabulary::gainSettingKey (setting);

        // It is always a gain the user can dial (or the fixed gain itself).
        const auto positions = GameVocabulary::responseGainPositions (setting);
        // A setting with no dialable positions falls back to its question gains, which for a fixed
        // setting is that one gain.
        const auto allowed = positions.empty() ? GameVocabulary::questionGains (setting) : positions;
        EXPECT_NE (std::find (allowed.begin(), allowed.end(), expected[i]), allowed.end());
    }
}

TEST (ResponseJudge, VerdictTable)
{
    struct Case
    {
        const char* what;
        GainSetting gain;
        QSetting q;
        int questionFreq, responseFreq;
        float questionGain, responseGain;
        int responseQ;
        bool correct;
    };
    // As the cases show, gain is judged only where the setting offers a choice of gains, and Q is
    // judged only under QuizOneTwo.
    const Case cases[] = {
        { "boost answered for a cut",        G6dbBoostCut, Always1, 1000, 1000, -6, 6, 1, false },
        { "right band and sign",             G6dbBoostCut, Always1, 1000, 1000, -6, -6, 1, true },
        { "wrong band, right gain",          G6dbBoostCut, Always1, 1000, 2000, -6, -6, 1, false },
        { "0 dB never matches",              G12dbBoostCut, Always2, 125, 125, 12, 0, 2, false },
        { "fixed gain is not judged",        G12dbCut, Always1, 8000, 8000, -12, 3, 1, true },
        { "fixed gain, wrong band",          G12dbCut, Always1, 8000, 1000, -12, -12, 1, false },
        { "two sizes, wrong size",           G12or6dbBoost, Always1, 500, 500, 12, 6, 1, false },
        { "five positions, right",           G6or3dbBoostCut, Always2, 63, 63, -3, -3, 2, true },
        { "quiz: Q of 1 is always wrong",    G12dbBoost, QuizOneTwo, 1000, 1000, 12, 12, 1, false },
        { "quiz: Q of 2 is right",           G12dbBoost, QuizOneTwo, 1000, 1000, 12, 12, 2, true },
        { "Q not asked: Q of 1 is ignored",  G12dbBoost, Always1, 1000, 1000, 12, 12, 1, true },
        { "everything judged and right",     G9dbBoostCut, QuizOneTwo, 250, 250, 9, 9, 2, true },
        { "everything judged, only Q wrong", G9dbBoostCut, QuizOneTwo, 250, 250, 9, 9, 1, false },
    };

    for (const auto& c : cases)
    {
        GameSettings s;
        s.gainSetting = c.gain;
        s.qSetting = c.q;
        s.questionFrequency = c.questionFreq;
        s.responseFrequency = c.responseFreq;
        s.questionGain = c.questionGain;
        s.responseGain = c.responseGain;
        // Under QuizOneTwo a response Q of 2 matches this, while 1 does not.
        s.questionQ = 2;
        s.responseQ = c.responseQ;
        EXPECT_EQ (ResponseJudge::judge (s).correct, c.correct) << c.what;
    }
}

TEST (ResponseJudge, ScoreText)
{
    // The format is "<correct> OF <asked> CORRECT", and it still holds for 0 asked.
    EXPECT_EQ (ResponseJudge::scoreText (0, 0), "0 OF 0 CORRECT");
    EXPECT_EQ (ResponseJudge::scoreText (7, 9), "7 OF 9 CORRECT");
    EXPECT_EQ (ResponseJudge::scoreText (120, 1005), "120 OF 1005 CORRECT");
}

TEST (SessionRules, PracticeAccruesForFiveTicksAfterAnInteraction)
{
    // elapsed and idle are updated in place on each call, and 300 is the session length.
    int elapsed = 0;
    int idle = 0;
    std::vector<bool> accrued;
    for (int i = 0; i < 8; ++i)
        accrued.push_back (SessionRules::advanceGameTimer (elapsed, idle, 300).addPracticeTime);
    EXPECT_EQ (accrued, (std::vector<bool> { true, true, true, true, true, false, false, false }));
    EXPECT_EQ (idle, 8);

    // An interaction (idle back to 0) starts another 25 s.
    idle = 0;
    int more = 0;
    for (int i = 0; i < 8; ++i)
        more += SessionRules::advanceGameTimer (elapsed, idle, 300).addPracticeTime ? 1 : 0;
    EXPECT_EQ (more, 5);
}

TEST (SessionRules, SessionLengthIsReachedExactlyOncePerCountFromZero)
{
    int elapsed = 0;
    int idle = 0;
    std::vector<int> reachedAt;
    // Over 200 ticks the flag is raised only once, on the tick where elapsed reaches 300, not on
    // every later tick.
    for (int tick = 1; tick <= 200; ++tick)
        if (SessionRules::advanceGameTimer (elapsed, idle, 300).sessionLengthReached)
            reachedAt.push_back (elapsed);
    EXPECT_EQ (reachedAt, std::vector<int> { 300 });

    // Only a journey level lets the game timer write the record; in free play the countdown does.
    EXPECT_FALSE (SessionRules::gameTimerRecordsSession (-1));
    EXPECT_TRUE (SessionRules::gameTimerRecordsSession (0));
    EXPECT_TRUE (SessionRules::gameTimerRecordsSession (44));
}
