/*
 * Judges a response against the hidden question, turns the verdict and the score into display
 * text, and copies the settings into the record that is kept for each answer.
 */
#include "session/ResponseJudge.h"

namespace ResponseJudge
{
Verdict judge (const GameSettings& s)
{
    // gainRight and qRight start true, so a part that is not judged never makes the verdict wrong.
    Verdict v;
    // Both frequencies come from the same integer set: no tolerance.
    v.frequencyRight = s.responseFrequency == s.questionFrequency;

    v.gainJudged = GameVocabulary::hasUserGain (s.gainSetting);
    // Whole dB values held as floats compare exactly.
    if (v.gainJudged)
        v.gainRight = juce::exactlyEqual (s.responseGain, s.questionGain);

    v.qJudged = s.qSetting == QuizOneTwo;
    if (v.qJudged)
        v.qRight = s.responseQ == s.questionQ;

    v.correct = v.frequencyRight && v.gainRight && v.qRight;
    return v;
}

juce::String verdictText (const Verdict& v, const GameSettings& s)
{
    if (v.correct)
        return "RIGHT";

    // The prefix is built from UTF-8 bytes so its non-ASCII character survives. For a question of
    // 500 Hz at -6 dB it reads "… 500 Hz, -6 dB"; a positive gain gets an explicit plus.
    auto text = juce::String::fromUTF8 ("WRONG \xe2\x80\x94 it was ") + juce::String (s.questionFrequency) + " Hz";
    if (v.gainJudged)
    {
        const auto gain = juce::roundToInt (s.questionGain);
        text << ", " << (gain > 0 ? "+" : "") << gain << " dB";
    }
    if (v.qJudged)
        text << ", Q " << s.questionQ;
    return text;
}

// Both question and response values are stored, whether or not each part was judged.
Utils::QuestionData questionRecord (const GameSettings& s)
{
    Utils::QuestionData q;
    q.correctFreq = s.questionFrequency;
    q.userFreq = s.responseFrequency;
    q.correctGain = s.questionGain;
    q.userGain = s.responseGain;
    q.correctQ = s.questionQ;
    q.userQ = s.responseQ;
    q.freqLevel = s.frequencyLevel;
    q.levelMatch = s.levelMatch;
    return q;
}

juce::String scoreText (int correctCount, int questionCount)
{
    return juce::String (correctCount) + " OF " + juce::String (questionCount) + " CORRECT";
}
} // namespace ResponseJudge
