#include "session/LevelEndRule.h"

namespace LevelEndRule
{
int levelScore (int correctCount, int questionCount) noexcept
{
    if (questionCount <= 0)
        return 0;

    // Integer arithmetic on purpose: the stored best score is a whole percent.
    return (100 * correctCount + questionCount / 2) / questionCount;
}

Outcome check (int correctCount, int questionCount) noexcept
{
    if (questionCount < minimumAnswers)
        return Outcome::goesOn;

    const auto score = levelScore (correctCount, questionCount);

    if (score >= passScore)
        return Outcome::passed;

    if (score <= failScoreAtMost || questionCount >= maximumAnswers)
        return Outcome::failed;

    return Outcome::goesOn;
}
} // namespace LevelEndRule
