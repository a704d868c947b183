/*
 * Picks the next band from the listener's answers. noteAnswer updates the answered band's faded
 * miss and answer sums and every band's lag; missScore feeds weightShares, drawChances tilts those
 * shares by the lags, and draw walks the result cumulatively. The three vectors always hold one
 * entry per band, and at least one entry.
 */
#include "session/BandWeights.h"

#include <algorithm>
#include <cmath>

// There is always at least one band, so the uniform share never divides by zero.
BandWeights::BandWeights (int numBands)
    : missSums (static_cast<size_t> (std::max (1, numBands)), 0.0),
      answerSums (missSums.size(), 0.0),
      lags (missSums.size(), 0.0)
{
}

double BandWeights::missScore (int band) const
{
    const auto b = static_cast<size_t> (band);
    return (missSums[b] + priorAnswers * priorMissShare) / (answerSums[b] + priorAnswers);
}

std::vector<double> BandWeights::weightShares() const
{
    std::vector<double> shares (missSums.size());
    double total = 0.0;
    for (size_t b = 0; b < shares.size(); ++b)
    {
        // Example: miss scores 0.3 and 0.6 give raw weights 1 and 7; over two bands these become
        // 0.05 + 0.9 * 1/8 = 0.1625 and 0.8375.
        shares[b] = 1.0 + missEmphasis * std::max (0.0, missScore (static_cast<int> (b)) - usualMissShare);
        total += shares[b];
    }

    const auto uniform = 1.0 / static_cast<double> (shares.size());
    for (auto& s : shares)
        s = floorShare * uniform + (1.0 - floorShare) * s / total;
    return shares;
}

std::vector<double> BandWeights::drawChances() const
{
    auto chances = weightShares();
    double total = 0.0;
    for (size_t b = 0; b < chances.size(); ++b)
    {
        // The capped lag scales a chance by between e^-2 and e^2, roughly 0.14 to 7.4, before
        // renormalising.
        chances[b] *= std::exp (lagPull * lags[b]);
        total += chances[b];
    }
    for (auto& c : chances)
        c /= total;
    return chances;
}

int BandWeights::draw (double u) const
{
    const auto chances = drawChances();
    double cumulative = 0.0;
    for (size_t b = 0; b < chances.size(); ++b)
    {
        cumulative += chances[b];
        if (u < cumulative)
            return static_cast<int> (b);
    }
    return numBands() - 1; // u at the very top, or rounding
}

void BandWeights::noteAnswer (int band, bool right)
{
    if (band < 0 || band >= numBands())
        return;

    // The lag compares the answers with the shares the weights gave before this one.
    const auto shares = weightShares();
    for (size_t b = 0; b < lags.size(); ++b)
        lags[b] = std::clamp (lags[b] + shares[b] - (static_cast<int> (b) == band ? 1.0 : 0.0), -maxLag, maxLag);

    const auto i = static_cast<size_t> (band);
    missSums[i] = missSums[i] * fade + (right ? 0.0 : 1.0);
    answerSums[i] = answerSums[i] * fade + 1.0;
}
