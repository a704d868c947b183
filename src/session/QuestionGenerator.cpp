/*
 * Draws a hidden question's frequency and gain into GameSettings from an injectable random source,
 * and gives the gain slider's starting response gain. drawQuestion clamps both the frequency level
 * and the drawn index, so a source that returns out-of-range values still lands on a listed
 * frequency. The gain comes from gainSetting: fixed settings use no draw, and either/or settings
 * use one or two calls of randomInt (2). getRandomInt is the default source.
 */
#include "session/QuestionGenerator.h"

#include <algorithm>
#include <array>
#include <random>

namespace QuestionGenerator
{
namespace
{
/** Picks the first value of a pair when r is 1, the second when r is 0. */
float pick (int r, float first, float second)
{
    // Any r other than 1, including an out-of-range value from a test source, selects the second
    // value.
    return r == 1 ? first : second;
}
} // namespace

int getRandomInt (int n)
{
    // This also keeps uniform_int_distribution away from an empty range such as (0, -1).
    if (n <= 1)
        return 0;

    std::mt19937 engine (std::random_device {}());
    return std::uniform_int_distribution<int> (0, n - 1) (engine);
}

void drawQuestion (GameSettings& settings, const RandomIntSource& randomInt)
{
    // A level past the last list is pulled back onto it: level 5 with three lists reads list 2.
    const auto level = std::clamp (settings.frequencyLevel, 0, static_cast<int> (settings.frequencyLists.size()) - 1);
    const auto& set = settings.frequencyLists[static_cast<size_t> (level)];
    // The drawn index is clamped again, so a source that returns 99 for a ten-entry set picks the
    // last entry.
    const auto index = randomInt (static_cast<int> (set.size()));
    settings.questionFrequency = set[static_cast<size_t> (std::clamp (index, 0, static_cast<int> (set.size()) - 1))];

    // There is no default branch: a value not listed here leaves questionGain as it was.
    switch (settings.gainSetting)
    {
        case G12dbBoost: settings.questionGain = 12.0f; break;
        case G12dbCut:   settings.questionGain = -12.0f; break;
        case G9dbBoost:  settings.questionGain = 9.0f; break;
        case G9dbCut:    settings.questionGain = -9.0f; break;
        case G6dbBoost:  settings.questionGain = 6.0f; break;
        case G6dbCut:    settings.questionGain = -6.0f; break;
        case G3dbBoost:  settings.questionGain = 3.0f; break;
        case G3dbCut:    settings.questionGain = -3.0f; break;

        // One draw picks the sign: 1 gives the boost and any other value gives the cut.
        case G12dbBoostCut:  settings.questionGain = pick (randomInt (2), 12.0f, -12.0f); break;
        case G9dbBoostCut:   settings.questionGain = pick (randomInt (2), 9.0f, -9.0f); break;
        case G6dbBoostCut:   settings.questionGain = pick (randomInt (2), 6.0f, -6.0f); break;
        case G3dbBoostCut:   settings.questionGain = pick (randomInt (2), 3.0f, -3.0f); break;
        case G12or6dbBoost:  settings.questionGain = pick (randomInt (2), 12.0f, 6.0f); break;
        case G12or6dbCut:    settings.questionGain = pick (randomInt (2), -12.0f, -6.0f); break;
        case G6or3dbBoost:   settings.questionGain = pick (randomInt (2), 6.0f, 3.0f); break;
        case G6or3dbCut:     settings.questionGain = pick (randomInt (2), -6.0f, -3.0f); break;

        // Two draws in a fixed order: the first picks the size and the second the sign. A fixed
        // sequence 0, 1 gives +6 dB.
        case G12or6dbBoostCut:
        {
            const auto a = randomInt (2);
            const auto b = randomInt (2);
            settings.questionGain = a == 1 ? pick (b, 12.0f, -12.0f) : pick (b, 6.0f, -6.0f);
            break;
        }
        case G6or3dbBoostCut:
        {
            const auto a = randomInt (2);
            const auto b = randomInt (2);
            settings.questionGain = a == 1 ? pick (b, 6.0f, -6.0f) : pick (b, 3.0f, -3.0f);
            break;
        }
    }
}

float startingResponseGain (GainSetting setting)
{
    static constexpr std::array<float, 18> startGains {
        12.0f, -12.0f, 0.0f, 9.0f, -9.0f, 0.0f, 6.0f, -6.0f, 0.0f,
        3.0f, -3.0f, 0.0f, 6.0f, -12.0f, 0.0f, 3.0f, -6.0f, 0.0f
    };
    // The enum's integer value indexes the table; anything outside its 18 entries starts at 0 dB.
    const auto index = static_cast<int> (setting);
    return index >= 0 && index < static_cast<int> (startGains.size()) ? startGains[static_cast<size_t> (index)] : 0.0f;
}
} // namespace QuestionGenerator
