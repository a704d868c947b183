#pragma once

/** When a running journey level ends, decided from its two counters alone. */
namespace LevelEndRule
{
enum class Outcome
{
    goesOn,
    passed,
    failed
};

inline constexpr int minimumAnswers = 10;
inline constexpr int passScore = 80;
inline constexpr int failScoreAtMost = 49;
inline constexpr int maximumAnswers = 30;

/** The level's score in whole percent, rounded half up; 0 before the first answer. */
int levelScore (int correctCount, int questionCount) noexcept;

/** Passed at 80 % or more, failed at 49 % or less or when 30 answers never reached 80 %;
    never decided before the tenth answer. */
Outcome check (int correctCount, int questionCount) noexcept;
} // namespace LevelEndRule
