#pragma once

#include <vector>

/** Which band of one frequency set to ask next, from the listener's own answers: bands with
    recent misses are asked more often, and every band keeps a floor so that none disappears.

    Each band's miss score fades by position, not by date: every new answer in the band
    multiplies the weight of the older ones by `fade`, so its last few dozen answers count
    most. A score at or below `usualMissShare` (what a staircase near threshold produces
    anyway) adds nothing; each point above it raises the band's weight steeply.

    Drawing only by weight would let a band run ahead of or behind its share by chance, so the
    draw also leans towards bands whose count of answers lags behind what their weights gave
    them (the "lag", capped, so a history drawn some other way is soon forgotten).
*/
class BandWeights
{
public:
    explicit BandWeights (int numBands);

    static constexpr double fade = 0.88;
    /** A band without answers starts as if it had one answer at this share of misses. */
    static constexpr double priorMissShare = 0.3;
    static constexpr double priorAnswers = 1.0;
    static constexpr double usualMissShare = 0.4;
    static constexpr double missEmphasis = 30.0;
    /** Every band gets at least this part of a uniform band's chance. */
    static constexpr double floorShare = 0.1;
    static constexpr double lagPull = 0.5;
    static constexpr double maxLag = 4.0;

    int numBands() const noexcept { return static_cast<int> (missSums.size()); }

    /** An answered question of this band; call in history order. */
    void noteAnswer (int band, bool right);

    /** The band's faded share of misses, 0 to 1. */
    double missScore (int band) const;

    /** Each band's chance from its misses alone (with the floor), summing to 1. */
    std::vector<double> weightShares() const;

    /** Each band's chance in the next draw: the weight shares pulled towards lagging bands. */
    std::vector<double> drawChances() const;

    /** The band for a uniform number u in [0, 1). */
    int draw (double u) const;

private:
    std::vector<double> missSums;
    std::vector<double> answerSums;
    std::vector<double> lags;
};
