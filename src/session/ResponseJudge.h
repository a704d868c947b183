#pragma once

#include "core/GameSettings.h"
#include "core/Utils.h"

#include <juce_core/juce_core.h>

/** Judging a submitted response against the hidden question, and the texts that report it. */
namespace ResponseJudge
{
struct Verdict
{
    bool frequencyRight = false;
    bool gainJudged = false;
    bool gainRight = true;
    bool qJudged = false;
    bool qRight = true;
    bool correct = false;
};

/** Frequency always, gain only where the user dials it, Q only under QuizOneTwo; all exact. */
Verdict judge (const GameSettings&);

/** The record appended to the questions file for the response held now. */
Utils::QuestionData questionRecord (const GameSettings&);

/** The line under the verdict: "RIGHT", or "WRONG — it was 8000 Hz" with the gain and the Q
    where they are judged ("WRONG — it was 500 Hz, -6 dB, Q 2"). */
juce::String verdictText (const Verdict&, const GameSettings&);

/** "7 OF 9 CORRECT". */
juce::String scoreText (int correctCount, int questionCount);

} // namespace ResponseJudge
