#include "ComponentTestHelpers.h"
#include "StoreTestHelpers.h"

#include "session/BandWeights.h"
#include "session/GainStaircase.h"
#include "session/ResponseJudge.h"
#include "session/SmartPractice.h"
#include "session/SmartPracticeFeed.h"
#include "stats/StatsPage.h"
#include "stats/ThresholdRow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <random>

namespace
{
using Direction = SmartPractice::Direction;

constexpr float deaf = std::numeric_limits<float>::infinity();

/** A listener who answers right with a probability that rises with |gain|: chance (one band
    of the set) far below their threshold, certainty far above, and 71 % exactly at it — the
    point a two-down / one-up staircase settles on. A wrong answer names another band. */
struct Listener
{
    std::vector<float> boostThresholds;
    std::vector<float> cutThresholds;
    std::mt19937 random;

    /** How many dB the chance of hearing takes to climb from about a quarter to three quarters. */
    static constexpr double slopeDb = 0.5;

    double chanceOfRight (float gain, int band, int numBands) const
    {
        const auto threshold = gain < 0.0f ? cutThresholds[static_cast<size_t> (band)] : boostThresholds[static_cast<size_t> (band)];
        const auto guess = 1.0 / numBands;
        if (std::isinf (threshold))
            return guess;
        // A logistic curve placed so that it crosses 1/√2 at the threshold.
        const auto atThreshold = (std::sqrt (0.5) - guess) / (1.0 - guess);
        const auto middle = threshold + slopeDb * std::log (1.0 / atThreshold - 1.0);
        return guess + (1.0 - guess) / (1.0 + std::exp (-(std::abs (gain) - middle) / slopeDb));
    }

    int answer (const std::vector<int>& set, int band, float gain)
    {
        const auto n = static_cast<int> (set.size());
        if (std::uniform_real_distribution<double> (0.0, 1.0) (random) < chanceOfRight (gain, band, n))
            return set[static_cast<size_t> (band)];
        const auto other = (band + 1 + std::uniform_int_distribution<int> (0, n - 2) (random)) % n;
        return set[static_cast<size_t> (other)];
    }
};

/** Free play with SMART on, driven without a window: draw, the listener answers, judge,
    record, note the answer — what the game does on every question. */
struct SimulatedPlay
{
    SimulatedPlay (int frequencyLevel, std::vector<float> boosts, std::vector<float> cuts, unsigned seed)
        : listener { std::move (boosts), std::move (cuts), std::mt19937 (seed) },
          drawRandom (seed * 7919u + 1u)
    {
        settings.frequencyLevel = frequencyLevel;
        counts.assign (set().size(), 0);
    }

    const std::vector<int>& set() const { return settings.frequencyLists[static_cast<size_t> (settings.frequencyLevel)]; }

    Utils::QuestionData play (GainSetting setting = G12dbBoost)
    {
        settings.gainSetting = setting;
        practice.drawQuestion (settings, [this] (int n) { return std::uniform_int_distribution<int> (0, n - 1) (drawRandom); });

        const auto band = practice.bandOf (settings.frequencyLevel, settings.questionFrequency);
        settings.responseFrequency = listener.answer (set(), band, settings.questionGain);

        const auto verdict = ResponseJudge::judge (settings);
        EXPECT_EQ (verdict.correct, settings.responseFrequency == settings.questionFrequency);
        const auto record = ResponseJudge::questionRecord (settings);
        practice.noteAnswer (record);
        ++counts[static_cast<size_t> (band)];
        return record;
    }

    /** A band's chance in the next draw over the mean chance of the bands not listed. */
    double chanceOverOthers (int band, const std::vector<int>& exclude) const
    {
        const auto chances = practice.weights (settings.frequencyLevel).drawChances();
        double others = 0.0;
        int n = 0;
        for (int b = 0; b < static_cast<int> (chances.size()); ++b)
            if (std::find (exclude.begin(), exclude.end(), b) == exclude.end())
            {
                others += chances[static_cast<size_t> (b)];
                ++n;
            }
        return chances[static_cast<size_t> (band)] / (others / n);
    }

    GameSettings settings;
    SmartPractice practice;
    Listener listener;
    std::mt19937 drawRandom;
    std::vector<int> counts;
};

Utils::QuestionData answer (int level, int frequency, float gain, bool right)
{
    return { frequency, right ? frequency : (frequency == 63 ? 125 : 63), gain, gain, 2, 2, level };
}
} // namespace

//==============================================================================
TEST (GainStaircase, TwoDownOneUpOverTheStepsWithReversals)
{
    // Each row: the answer at the current gain, then the gain the next question gets and the
    // reversals counted so far.
    struct Row { bool right; float nextGain; int reversals; };
    const Row rows[] = {
        { false, 12, 0 },                       // wrong at the top: it cannot go up
        { true, 12, 0 }, { true, 9, 1 },        // two right: down, after an "up" (a reversal at 12)
        { true, 9, 1 }, { true, 6, 1 },
        { true, 6, 1 }, { true, 4, 1 },
        { false, 6, 2 },                        // one wrong: up, a reversal at 4
        { true, 6, 2 }, { false, 9, 2 },        // a wrong answer clears the right one before it
        { true, 9, 2 }, { true, 6, 3 },         // reversal at 9
        { true, 6, 3 }, { true, 4, 3 }, { true, 4, 3 }, { true, 3, 3 }, { true, 3, 3 }, { true, 2, 3 },
        { true, 2, 3 }, { true, 1.5f, 3 }, { true, 1.5f, 3 }, { true, 1, 3 },
        { true, 1, 3 }, { true, 1, 3 },         // two right at the bottom: stays at 1 dB
        { false, 1.5f, 4 },                     // reversal at 1
        { false, 2, 4 }, { true, 2, 4 }, { true, 1.5f, 5 },  // reversal at 2
    };

    GainStaircase staircase;
    EXPECT_EQ (staircase.currentGain(), 12.0f);
    int row = 0;
    for (const auto& r : rows)
    {
        const auto asked = staircase.currentGain();
        EXPECT_TRUE (staircase.noteAnswer (-asked, r.right)); // the sign does not matter
        EXPECT_EQ (staircase.currentGain(), r.nextGain) << "row " << row;
        EXPECT_EQ (staircase.reversalCount(), r.reversals) << "row " << row;
        EXPECT_FALSE (staircase.threshold().has_value()) << "row " << row;
        ++row;
    }

    // Answers given at another gain say nothing about this step.
    EXPECT_FALSE (staircase.noteAnswer (12.0f, false));
    EXPECT_FALSE (staircase.noteAnswer (1.0f, false));
    EXPECT_EQ (staircase.currentGain(), 1.5f);

    // The sixth reversal (at 1.5, going up) brings the first estimate: 12, 4, 9, 1, 2, 1.5.
    staircase.noteAnswer (1.5f, false);
    ASSERT_TRUE (staircase.threshold().has_value());
    EXPECT_FLOAT_EQ (*staircase.threshold(), (12.0f + 4 + 9 + 1 + 2 + 1.5f) / 6.0f);

    // Only the last six count: the seventh (at 2, going down) pushes out the 12.
    staircase.noteAnswer (2.0f, true);
    staircase.noteAnswer (2.0f, true);
    EXPECT_EQ (staircase.reversalCount(), 7);
    EXPECT_FLOAT_EQ (*staircase.threshold(), (4.0f + 9 + 1 + 2 + 1.5f + 2) / 6.0f);
}

TEST (BandWeights, MissesRaiseABandAndEveryBandKeepsItsFloor)
{
    BandWeights weights (9);
    for (auto c : weights.drawChances())
        EXPECT_DOUBLE_EQ (c, 1.0 / 9.0);

    // Band 4 missed every time, the others always right.
    for (int round = 0; round < 40; ++round)
        for (int band = 0; band < 9; ++band)
            weights.noteAnswer (band, band != 4);

    const auto shares = weights.weightShares();
    const auto floor = BandWeights::floorShare / 9.0;
    for (int band = 0; band < 9; ++band)
    {
        EXPECT_GE (shares[static_cast<size_t> (band)], floor) << band;
        if (band != 4)
        {
            EXPECT_LT (shares[static_cast<size_t> (band)], shares[4] / 10.0) << band;
        }
    }

    // Old misses fade by position: a dozen right answers in band 4 bring it back near the rest.
    for (int i = 0; i < 24; ++i)
        weights.noteAnswer (4, true);
    EXPECT_LT (weights.weightShares()[4], 1.5 / 9.0);

    // The draw maps [0, 1) onto the bands in order, by their chances.
    const auto chances = weights.drawChances();
    EXPECT_EQ (weights.draw (0.0), 0);
    EXPECT_EQ (weights.draw (chances[0] + 1e-9), 1);
    EXPECT_EQ (weights.draw (0.999999999), 8);
}

//==============================================================================
TEST (SmartPracticeSimulation, DeafBandsAreAskedMoreAndRelaxWhenTheListenerImproves)
{
    struct Case { unsigned seed; int deafA; int deafB; };
    const Case cases[] = { { 1, 2, 6 }, { 2, 0, 8 }, { 3, 4, 5 }, { 4, 1, 7 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("seed " + std::to_string (c.seed));
        std::vector<float> thresholds (9, 3.0f);
        thresholds[static_cast<size_t> (c.deafA)] = thresholds[static_cast<size_t> (c.deafB)] = deaf;
        SimulatedPlay play (1, thresholds, thresholds, c.seed);

        for (int q = 0; q < 60; ++q)
            play.play();

        const auto deafCount = (play.counts[static_cast<size_t> (c.deafA)] + play.counts[static_cast<size_t> (c.deafB)]) / 2.0;
        const auto otherCount = (60 - 2 * deafCount) / 7.0;
        EXPECT_GE (deafCount, 3.0 * otherCount);
        const auto deafChance = play.chanceOverOthers (c.deafA, { c.deafA, c.deafB });
        EXPECT_GE (deafChance, 3.0);

        // The listener learns to hear those two bands as well as the rest.
        play.listener.boostThresholds.assign (9, 3.0f);
        for (int q = 0; q < 100; ++q)
            play.play();
        double relaxed = 0.0;
        for (const auto band : { c.deafA, c.deafB })
        {
            relaxed = std::max (relaxed, play.chanceOverOthers (band, { c.deafA, c.deafB }));
            EXPECT_LE (play.chanceOverOthers (band, { c.deafA, c.deafB }), 2.0) << "band " << band;
        }

        // The figures, for the record of a run.
        std::cout << "deaf bands " << c.deafA << "," << c.deafB << ": asked " << deafCount / otherCount
                  << "x as often in 60; chance " << deafChance << "x; after improving, 100 later: " << relaxed << "x\n";
    }
}

TEST (SmartPracticeSimulation, EachStaircaseFindsTheListenersThresholdBoostsAndCutsApart)
{
    struct Case { unsigned seed; int level; std::vector<float> boosts; std::vector<float> cuts; };
    const Case cases[] = {
        { 11, 0, { 2.0f, 4.0f, 8.0f }, { 5.0f, 2.5f, 1.5f } },
        { 12, 1, { 1.5f, 2, 3, 4, 5, 6, 8, 3, 2 }, { 3.0f, 4, 6, 8, 6, 5, 4, 2.5f, 4 } },
        { 13, 1, { 3.0f, 3, 3, 3, 3, 3, 3, 3, 3 }, { 6.0f, 6, 6, 6, 6, 6, 6, 6, 6 } },
    };
    constexpr int answersInBand = 40;

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("seed " + std::to_string (c.seed));
        SimulatedPlay play (c.level, c.boosts, c.cuts, c.seed);
        const auto bands = static_cast<int> (c.boosts.size());

        // Boosts and cuts asked in turn; each staircase is read at its band's 40th answer.
        std::map<std::pair<int, bool>, int> answered;
        std::map<std::pair<int, bool>, std::optional<float>> estimates;
        for (int q = 0; static_cast<int> (estimates.size()) < 2 * bands && q < 40000; ++q)
        {
            const auto record = play.play (q % 2 == 0 ? G12dbBoost : G12dbCut);
            const auto band = play.practice.bandOf (c.level, record.correctFreq);
            const auto key = std::make_pair (band, record.correctGain > 0.0f);
            if (++answered[key] == answersInBand)
                estimates[key] = play.practice.threshold (c.level, band, key.second ? Direction::boost : Direction::cut);
        }

        ASSERT_EQ (static_cast<int> (estimates.size()), 2 * bands);
        float worst = 0.0f;
        for (const auto& [key, estimate] : estimates)
        {
            const auto modelThreshold = (key.second ? c.boosts : c.cuts)[static_cast<size_t> (key.first)];
            ASSERT_TRUE (estimate.has_value()) << "band " << key.first << (key.second ? " boost" : " cut");
            EXPECT_NEAR (*estimate, modelThreshold, 1.5f) << "band " << key.first << (key.second ? " boost" : " cut");
            worst = std::max (worst, std::abs (*estimate - modelThreshold));
        }
        std::cout << "seed " << c.seed << ", " << bands << " bands: largest error after 40 answers " << worst << " dB\n";
    }
}

TEST (SmartPracticeSimulation, AnEvenListenerGetsEveryBandFairly)
{
    struct Case { unsigned seed; int level; float threshold; };
    const Case cases[] = { { 21, 1, 3.0f }, { 22, 1, 6.0f }, { 23, 1, 1.5f }, { 24, 0, 3.0f } };
    constexpr int questions = 500;

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("seed " + std::to_string (c.seed));
        const auto bands = c.level == 0 ? 3 : 9;
        SimulatedPlay play (c.level, std::vector<float> (static_cast<size_t> (bands), c.threshold),
                            std::vector<float> (static_cast<size_t> (bands), c.threshold), c.seed);
        for (int q = 0; q < questions; ++q)
            play.play();

        const auto uniform = static_cast<double> (questions) / bands;
        double worst = 0.0;
        for (int band = 0; band < bands; ++band)
        {
            EXPECT_NEAR (play.counts[static_cast<size_t> (band)], uniform, 0.3 * uniform) << "band " << band;
            worst = std::max (worst, std::abs (play.counts[static_cast<size_t> (band)] - uniform) / uniform);
        }
        std::cout << "seed " << c.seed << ", " << bands << " bands at " << c.threshold << " dB: largest departure from even "
                  << 100.0 * worst << " %\n";
    }
}

//==============================================================================
TEST (SmartPractice, DrawTakesTheBandFromTheWeightsAndTheGainFromItsStaircase)
{
    SmartPractice practice;
    // 1000 Hz boosts: two right at 12, two right at 9 — its staircase now stands at 6 dB.
    // 1000 Hz cuts: one wrong at 12. Band 8000 of the 3-set is missed at 12 throughout.
    for (const auto& q : { answer (0, 1000, 12, true), answer (0, 1000, 12, true), answer (0, 1000, 9, true),
                           answer (0, 1000, 9, true), answer (0, 1000, -12, false) })
        practice.noteAnswer (q);
    for (int i = 0; i < 10; ++i)
        practice.noteAnswer (answer (0, 8000, 12, false));

    EXPECT_EQ (practice.staircase (0, 1, Direction::boost).currentGain(), 6.0f);
    EXPECT_EQ (practice.staircase (0, 1, Direction::cut).currentGain(), 12.0f);
    EXPECT_GT (practice.weights (0).drawChances()[2], 0.6);

    struct Row { GainSetting setting; int band; float gain; };
    const Row rows[] = {
        { G12dbBoost, 0, 12.0f },    // an untouched band starts at the top
        { G3dbBoost, 1, 6.0f },      // the fixed setting only chooses the sign
        { G9dbCut, 1, -12.0f },
        { G6dbCut, 2, -12.0f },
    };
    const auto chances = practice.weights (0).drawChances();
    for (const auto& r : rows)
    {
        // A number in the middle of the band's stretch of [0, 1).
        double u = chances[static_cast<size_t> (r.band)] / 2.0;
        for (int b = 0; b < r.band; ++b)
            u += chances[static_cast<size_t> (b)];

        GameSettings settings;
        settings.gainSetting = r.setting;
        // The plain draw's frequency (then replaced), then the weighted band from a 24-bit number.
        std::vector<int> asked;
        practice.drawQuestion (settings, [&asked, u] (int n)
        {
            asked.push_back (n);
            return n == 3 ? 0 : static_cast<int> (u * n);
        });
        SCOPED_TRACE (GameVocabulary::gainSettingKey (r.setting));
        EXPECT_EQ (settings.questionFrequency, practice.frequencyOf (0, r.band));
        EXPECT_EQ (settings.questionGain, r.gain);
        EXPECT_EQ (settings.responseGain, r.gain); // no gain slider: heard at the question's gain
        EXPECT_EQ (settings.questionQ, 2);
        EXPECT_EQ (asked, (std::vector<int> { 3, 1 << 24 }));
    }

    // A setting that asks the gain keeps the gains its slider can answer; only the band is smart.
    GameSettings settings;
    settings.gainSetting = G12or6dbBoostCut;
    settings.responseGain = 0.0f;
    practice.drawQuestion (settings, [] (int n) { return n == 2 ? 0 : n - 1; });
    EXPECT_EQ (settings.questionFrequency, 8000);
    EXPECT_EQ (settings.questionGain, -6.0f);
    EXPECT_EQ (settings.responseGain, 0.0f);
}

TEST (SmartPractice, PassesOverAnswersThatMeanNothingToIt)
{
    SmartPractice practice;
    const Utils::QuestionData ignored[] = {
        answer (1, 80, 12, false),    // 80 Hz is not in the nine-band set
        answer (3, 1000, 12, false),  // no such set
        answer (-1, 1000, 12, false),
        answer (0, 1000, 0, false),   // 0 dB: no staircase, but the miss still counts
    };
    for (const auto& q : ignored)
        practice.noteAnswer (q);

    EXPECT_EQ (practice.answersNoted(), 4);
    EXPECT_EQ (practice.staircase (0, 1, Direction::boost).currentGain(), 12.0f);
    EXPECT_EQ (practice.staircase (0, 1, Direction::cut).currentGain(), 12.0f);
    EXPECT_GT (practice.weights (0).missScore (1), BandWeights::priorMissShare);
    for (int set = 1; set < 3; ++set)
        for (auto c : practice.weights (set).drawChances())
            EXPECT_DOUBLE_EQ (c, 1.0 / practice.numBands (set));
}

//==============================================================================
namespace
{
struct SmartPracticeStoreTest : public StoreTesting::StoreTest
{
    /** The questions file by hand, as the store writes it (one record per line). */
    void writeQuestions (const juce::StringArray& records, const juce::String& tail = "</Questions>\r\n")
    {
        juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Questions>\r\n");
        for (const auto& r : records)
            text << "  " << r << "\r\n";
        write (store.getQuestionsFile(), text + tail);
    }

    static juce::String record (int correct, int user, const char* gain, int level = 0)
    {
        return juce::String::formatted ("<Question CorrectFreq=\"%d\" UserFreq=\"%d\" CorrectGain=\"%s\" UserGain=\"%s\" "
                                        "CorrectQ=\"2\" UserQ=\"2\" FreqLevel=\"%d\"/>",
                                        correct, user, gain, gain, level);
    }

    static void expectSameState (const SmartPractice& a, const SmartPractice& b)
    {
        for (int set = 0; set < a.numSets(); ++set)
        {
            EXPECT_EQ (a.weights (set).drawChances(), b.weights (set).drawChances()) << "set " << set;
            for (int band = 0; band < a.numBands (set); ++band)
                for (const auto d : { Direction::boost, Direction::cut })
                {
                    EXPECT_EQ (a.staircase (set, band, d).currentGain(), b.staircase (set, band, d).currentGain());
                    EXPECT_EQ (a.threshold (set, band, d), b.threshold (set, band, d));
                }
        }
    }
};
} // namespace

TEST_F (SmartPracticeStoreTest, RebuiltFromAHandWrittenFileAndFromATornOne)
{
    // 1000 Hz boosts in the three-band set: right, right at 12; right, right at 9; wrong at 6;
    // 8000 Hz missed three times at 12 dB; a cut at 1000 Hz right once; one answer in the 9-set.
    const juce::StringArray records {
        record (1000, 1000, "12.0"), record (1000, 1000, "12.0"), record (1000, 1000, "9.0"), record (1000, 1000, "9.0"),
        record (1000, 125, "6.0"),   record (8000, 125, "12.0"),  record (8000, 1000, "12.0"), record (8000, 125, "12.0"),
        record (1000, 1000, "-12.0"), record (2000, 4000, "12.0", 1),
    };
    writeQuestions (records);

    SmartPractice practice;
    practice.rebuild (store.getQuestions());
    EXPECT_EQ (practice.answersNoted(), 10);
    EXPECT_EQ (practice.staircase (0, 1, Direction::boost).currentGain(), 9.0f); // up from 6 after the miss
    EXPECT_EQ (practice.staircase (0, 1, Direction::boost).reversalCount(), 1);
    EXPECT_EQ (practice.staircase (0, 1, Direction::cut).currentGain(), 12.0f);  // one right is not two
    EXPECT_EQ (practice.staircase (0, 2, Direction::boost).currentGain(), 12.0f);
    const auto chances = practice.weights (0).drawChances();
    EXPECT_GT (chances[2], 2.0 * chances[0]);
    EXPECT_GT (chances[2], 2.0 * chances[1]);
    EXPECT_GT (practice.weights (1).missScore (5), BandWeights::priorMissShare);

    // Rebuilding gives what noting the same answers one by one gives.
    SmartPractice noted;
    for (const auto& q : store.getQuestions())
        noted.noteAnswer (q);
    expectSameState (practice, noted);

    // A file torn inside its last record (a crash during an append) gives the records before it.
    auto torn = records;
    torn.set (torn.size() - 1, record (2000, 4000, "12.0", 1).substring (0, 40));
    writeQuestions (torn, {});
    SmartPractice fromTorn;
    fromTorn.rebuild (store.getQuestions());
    EXPECT_EQ (fromTorn.answersNoted(), 9);

    SmartPractice firstNine;
    auto firstNineRecords = records;
    firstNineRecords.removeRange (9, 1);
    writeQuestions (firstNineRecords);
    firstNine.rebuild (store.getQuestions());
    expectSameState (fromTorn, firstNine);
}

TEST_F (SmartPracticeStoreTest, TheFeedReadsOnceThenFollowsEachAnswerAndAnotherWritersAppends)
{
    writeQuestions ({ record (1000, 1000, "12.0"), record (1000, 1000, "12.0") });

    SmartPracticeFeed feed;
    const auto& practice = feed.practiceFor (store);
    EXPECT_EQ (feed.readCount(), 1);
    EXPECT_EQ (practice.staircase (0, 1, Direction::boost).currentGain(), 9.0f);

    // Drawing and the answers this process writes never read the file again.
    GameSettings settings;
    for (int i = 0; i < 20; ++i)
    {
        feed.practiceFor (store).drawQuestion (settings, [] (int) { return 0; });
        const auto q = answer (0, settings.questionFrequency, settings.questionGain, true);
        const auto written = store.appendQuestion (q);
        ASSERT_TRUE (written);
        feed.answerRecorded (store, q, written);
    }
    EXPECT_EQ (feed.readCount(), 1);
    EXPECT_EQ (feed.practiceFor (store).answersNoted(), 22);

    // An answer that could not be written is not noted.
    feed.answerRecorded (store, answer (0, 125, 12, false), false);
    EXPECT_EQ (feed.practiceFor (store).answersNoted(), 22);

    // Another instance (here: a second store object over the same file) appends: one read more,
    // and both now stand on the same answers.
    XmlPersistenceInterface other (store.getDataFolder());
    ASSERT_TRUE (other.appendQuestion (answer (0, 8000, 12, false)));
    EXPECT_EQ (feed.practiceFor (store).answersNoted(), 23);
    EXPECT_EQ (feed.readCount(), 2);

    SmartPractice fresh;
    fresh.rebuild (store.getQuestions());
    expectSameState (feed.practiceFor (store), fresh);
    EXPECT_EQ (feed.readCount(), 2);

    // The history deleted by hand: this process's next answer starts a new file, and the next
    // draw learns from that file alone.
    ASSERT_TRUE (store.getQuestionsFile().deleteFile());
    const auto first = answer (0, 1000, 12, true);
    ASSERT_TRUE (store.appendQuestion (first));
    feed.answerRecorded (store, first, true);
    EXPECT_EQ (feed.practiceFor (store).answersNoted(), 1);
    EXPECT_EQ (feed.readCount(), 3);
}

//==============================================================================
namespace
{
/** The history a simulated listener leaves in the questions file, set by set. */
juce::String simulatedHistory (const std::vector<std::pair<int, int>>& questionsPerSet, unsigned seed)
{
    juce::XmlElement root ("Questions");
    for (const auto& [level, questions] : questionsPerSet)
    {
        const auto bands = static_cast<size_t> (GameSettings().frequencyLists[static_cast<size_t> (level)].size());
        std::vector<float> boosts (bands), cuts (bands);
        for (size_t b = 0; b < bands; ++b)
        {
            boosts[b] = 1.5f + static_cast<float> ((b * 5) % 7);
            cuts[b] = boosts[b] + 1.0f;
        }
        SimulatedPlay play (level, boosts, cuts, seed++);
        for (int q = 0; q < questions; ++q)
            root.addChildElement (XmlPersistenceInterface::createQuestionElement (play.play (q % 2 == 0 ? G12dbBoost : G12dbCut)).release());
    }
    return root.toString();
}

int cellsWithEstimates (const ThresholdRow& row, int set)
{
    int n = 0;
    for (int band = 0; band < row.numBands (set); ++band)
        for (const auto d : { Direction::boost, Direction::cut })
            if (row.cellText (set, band, d) != juce::String::fromUTF8 (ThresholdRow::noEstimate))
                ++n;
    return n;
}
} // namespace

TEST (ThresholdRow, TextsOfEstimatesAndBands)
{
    EXPECT_EQ (ThresholdRow::thresholdText (std::nullopt), juce::String::fromUTF8 ("\xe2\x80\x94"));
    EXPECT_EQ (ThresholdRow::thresholdText (4.5f), "4.5");
    EXPECT_EQ (ThresholdRow::thresholdText (1.0f), "1.0");
    EXPECT_EQ (ThresholdRow::thresholdText (9.94f), "9.9");
    EXPECT_EQ (ThresholdRow::thresholdText (10.5f), "11");
    EXPECT_EQ (ThresholdRow::thresholdText (12.0f), "12");

    const std::pair<int, const char*> bands[] = { { 63, "63" }, { 800, "800" }, { 1000, "1k" }, { 1250, "1.2k" },
                                                  { 3150, "3.1k" }, { 6300, "6.3k" }, { 10000, "10k" }, { 12500, "12.5k" },
                                                  { 16000, "16k" } };
    for (const auto& [hz, text] : bands)
        EXPECT_EQ (ThresholdRow::frequencyText (hz), text) << hz;
}

TEST_F (SmartPracticeStoreTest, ProfileThresholdRowWithNoSomeAndAFullHistory)
{
    ComponentTest::Backdrop backdrop;
    const auto dash = juce::String::fromUTF8 (ThresholdRow::noEstimate);
    const auto today = juce::Time (2025, 5, 14, 0, 0).toMilliseconds();

    {
        StatsPage page (&store, today);
        page.setSize (1043, 722);
        EXPECT_EQ (page.thresholdRow.getBounds(), juce::Rectangle<int> (20, 648, 940, 66));
        for (int set = 0; set < 3; ++set)
            EXPECT_EQ (cellsWithEstimates (page.thresholdRow, set), 0) << set;
        ComponentTest::render (page, "profile-thresholds-none");
    }

    // Some: a short stretch in the nine-band set only; a few staircases have six reversals.
    write (store.getQuestionsFile(), simulatedHistory ({ { 1, 300 } }, 5));
    {
        StatsPage page (&store, today);
        page.setSize (1043, 722);
        const auto some = cellsWithEstimates (page.thresholdRow, 1);
        EXPECT_GT (some, 0);
        EXPECT_LT (some, 18);
        EXPECT_EQ (cellsWithEstimates (page.thresholdRow, 0), 0);

        // The row shows the set the graph's buttons choose.
        EXPECT_EQ (page.thresholdRow.getShownSet(), 0);
        ComponentTest::click (page.accuracyGraph.nineButton);
        EXPECT_EQ (page.thresholdRow.getShownSet(), 1);
        EXPECT_EQ (page.accuracyGraph.getShownSet(), 1);
        ComponentTest::render (page, "profile-thresholds-some-9-frequencies");
    }

    // Full: long practice in all three sets; every staircase has its estimate.
    write (store.getQuestionsFile(), simulatedHistory ({ { 0, 600 }, { 1, 1500 }, { 2, 4000 } }, 9));
    StatsPage page (&store, today);
    page.setSize (1043, 722);
    for (int set = 0; set < 3; ++set)
        EXPECT_EQ (cellsWithEstimates (page.thresholdRow, set), 2 * page.thresholdRow.numBands (set)) << set;
    EXPECT_NE (page.thresholdRow.cellText (1, 0, Direction::boost), dash);
    ComponentTest::render (page, "profile-thresholds-full-3-frequencies");
    ComponentTest::click (page.accuracyGraph.nineButton);
    ComponentTest::render (page, "profile-thresholds-full-9-frequencies");
    ComponentTest::click (page.accuracyGraph.twentyFiveButton);
    EXPECT_EQ (page.thresholdRow.getShownSet(), 2);
    const auto image = ComponentTest::render (page, "profile-thresholds-full-25-frequencies");
    const auto lastColumn = ThresholdRow::columnBounds (24, 25, 940).translated (20, 648 + ThresholdRow::boostRowY);

    // The last of 25 columns still lies inside the page, and something is drawn there.
    EXPECT_LE (lastColumn.getRight(), 20 + 940);
    bool drawn = false;
    for (int x = lastColumn.getX(); x < lastColumn.getRight(); ++x)
        for (int y = lastColumn.getY(); y < lastColumn.getY() + ThresholdRow::rowHeight; ++y)
            drawn = drawn || image.getPixelAt (x, y) != image.getPixelAt (lastColumn.getX(), 648 + 64);
    EXPECT_TRUE (drawn);
}
