/*
 * Learns from answered questions which bands of each frequency set the listener misses, and how
 * loud each band must be. It keeps per-set BandWeights and, per band, separate boost and cut
 * staircases. rebuild replays the history through noteAnswer in order, so the state matches what
 * answering live would have built. drawQuestion runs the plain draw first, then replaces the
 * frequency and, where the gain is not asked, the gain; it only reads the learned state.
 */
#include "session/SmartPractice.h"

#include <algorithm>

namespace
{
/** A uniform number in [0, 1) from the injectable integer source. */
double uniformFrom (const QuestionGenerator::RandomIntSource& randomInt)
{
    // 2^24 steps; the clamp keeps the result below 1 even for a source that overshoots. A value of
    // 8388608 gives 0.5.
    constexpr int resolution = 1 << 24;
    return static_cast<double> (std::clamp (randomInt (resolution), 0, resolution - 1)) / resolution;
}
} // namespace

SmartPractice::SmartPractice (std::vector<std::vector<int>> frequencyLists)
{
    for (auto& frequencies : frequencyLists)
    {
        const auto count = static_cast<int> (frequencies.size());
        // The count is taken before the move empties the list.
        sets.push_back ({ std::move (frequencies), BandWeights (count), {} });
    }
    reset();
}

void SmartPractice::reset()
{
    for (auto& set : sets)
    {
        const auto count = static_cast<int> (set.frequencies.size());
        set.weights = BandWeights (count);
        // At least one Band exists even for an empty list, so staircase() always has an element to
        // clamp to.
        set.bands.assign (static_cast<size_t> (std::max (1, count)), {});
    }
    noted = 0;
}

void SmartPractice::rebuild (const std::vector<Utils::QuestionData>& history)
{
    // Resetting first keeps a second rebuild from counting the same history twice.
    reset();
    for (const auto& question : history)
        noteAnswer (question);
}

void SmartPractice::noteAnswer (const Utils::QuestionData& q)
{
    // The counter rises before the checks below, so skipped answers are counted too.
    ++noted;

    // A -1 here covers both an unknown set and an unknown frequency; past this point freqLevel is
    // a valid set index.
    const auto band = bandOf (q.freqLevel, q.correctFreq);
    if (band < 0)
        return;

    auto& set = sets[static_cast<size_t> (q.freqLevel)];
    const bool right = q.userFreq == q.correctFreq;
    set.weights.noteAnswer (band, right);

    auto& b = set.bands[static_cast<size_t> (band)];
    // A 0 dB question feeds neither staircase.
    if (q.correctGain > 0.0f)
        b.boosts.noteAnswer (q.correctGain, right);
    else if (q.correctGain < 0.0f)
        b.cuts.noteAnswer (q.correctGain, right);
}

void SmartPractice::drawQuestion (GameSettings& settings, const QuestionGenerator::RandomIntSource& randomInt) const
{
    // The gain exactly as the setting draws it; the band is replaced below.
    QuestionGenerator::drawQuestion (settings, randomInt);

    // An empty set keeps the frequency and gain of the plain draw.
    const auto setIndex = std::clamp (settings.frequencyLevel, 0, numSets() - 1);
    const auto& set = setAt (setIndex);
    if (set.frequencies.empty())
        return;

    const auto band = set.weights.draw (uniformFrom (randomInt));
    settings.questionFrequency = set.frequencies[static_cast<size_t> (band)];

    // A setting with a gain slider keeps the gains its slider can answer.
    if (GameVocabulary::hasUserGain (settings.gainSetting))
        return;

    const auto& b = set.bands[static_cast<size_t> (band)];
    // The sign comes from the plain draw. A negative gain takes the cut staircase's value negated;
    // any other gain takes the boost staircase's value.
    const auto cut = settings.questionGain < 0.0f;
    settings.questionGain = cut ? -b.cuts.currentGain() : b.boosts.currentGain();
    // The gain is not asked: the response is heard at the question's gain.
    settings.responseGain = settings.questionGain;
}

int SmartPractice::numBands (int set) const
{
    return static_cast<int> (setAt (set).frequencies.size());
}

int SmartPractice::frequencyOf (int set, int band) const
{
    const auto& frequencies = setAt (set).frequencies;
    // A band out of range yields 0.
    return band >= 0 && band < static_cast<int> (frequencies.size()) ? frequencies[static_cast<size_t> (band)] : 0;
}

int SmartPractice::bandOf (int set, int frequency) const
{
    if (set < 0 || set >= numSets())
        return -1;
    const auto& frequencies = sets[static_cast<size_t> (set)].frequencies;
    const auto found = std::find (frequencies.begin(), frequencies.end(), frequency);
    // The first matching entry gives the band.
    return found == frequencies.end() ? -1 : static_cast<int> (std::distance (frequencies.begin(), found));
}

const SmartPractice::FrequencySet& SmartPractice::setAt (int set) const
{
    // Unlike bandOf, an out-of-range set is read as the nearest one: set 7 of three reads set 2.
    return sets[static_cast<size_t> (std::clamp (set, 0, numSets() - 1))];
}

const BandWeights& SmartPractice::weights (int set) const
{
    return setAt (set).weights;
}

const GainStaircase& SmartPractice::staircase (int set, int band, Direction direction) const
{
    const auto& bands = setAt (set).bands;
    const auto& b = bands[static_cast<size_t> (std::clamp (band, 0, static_cast<int> (bands.size()) - 1))];
    return direction == Direction::boost ? b.boosts : b.cuts;
}
