#pragma once

#include "core/GameSettings.h"
#include "core/Utils.h"
#include "session/BandWeights.h"
#include "session/GainStaircase.h"
#include "session/QuestionGenerator.h"

#include <optional>
#include <vector>

/** Free play that practises where the listener's ears are weak (the SMART option).

    Everything it knows comes from the answered questions, in file order: which bands the
    listener misses (BandWeights, per frequency set) and how loud a band has to be for them to
    hear it (a GainStaircase per band and direction, boosts and cuts apart). It is built once
    from the whole history and then kept up to date answer by answer, so a draw never reads
    the file.

    An answer counts as right when its frequency is: that is what the listener's ears decide;
    the gain and Q answers of the settings that ask them do not say where they are weak.
*/
class SmartPractice
{
public:
    enum class Direction
    {
        boost,
        cut
    };

    /** The three frequency sets, as GameSettings holds them. */
    explicit SmartPractice (std::vector<std::vector<int>> frequencyLists = GameSettings().frequencyLists);

    /** Forgets everything and learns the whole history, oldest first. */
    void rebuild (const std::vector<Utils::QuestionData>& history);

    /** One more answered question, as recorded. Questions of an unknown set or frequency, and
        gains of 0 dB, are passed over where they mean nothing. */
    void noteAnswer (const Utils::QuestionData&);

    /** The next question into the settings: the band from the set's weights; the gain from
        that band's staircase where the gain setting does not ask the gain (its sign from the
        setting: boosts, cuts, or either), otherwise as the setting draws it, so the gain
        slider can answer it. The response gain follows a staircase gain, as it follows the
        fixed gain today. The Q is left as the plain draw leaves it. */
    void drawQuestion (GameSettings&, const QuestionGenerator::RandomIntSource&) const;

    int numSets() const noexcept { return static_cast<int> (sets.size()); }
    int numBands (int set) const;
    int frequencyOf (int set, int band) const;
    /** The band of a frequency in a set, or -1. */
    int bandOf (int set, int frequency) const;

    const BandWeights& weights (int set) const;
    const GainStaircase& staircase (int set, int band, Direction) const;
    std::optional<float> threshold (int set, int band, Direction direction) const { return staircase (set, band, direction).threshold(); }

    /** How many answers have been noted since the last rebuild (passed-over ones too). */
    long long answersNoted() const noexcept { return noted; }

private:
    struct Band
    {
        GainStaircase boosts;
        GainStaircase cuts;
    };

    struct FrequencySet
    {
        std::vector<int> frequencies;
        BandWeights weights;
        std::vector<Band> bands;
    };

    std::vector<FrequencySet> sets;
    long long noted = 0;

    void reset();
    const FrequencySet& setAt (int set) const;
};
