#pragma once

#include <juce_core/juce_core.h>

namespace Utils
{
/** ~/Library/Bandwright: the progress files and the log, under the current home. */
juce::File dataFolder();

/** ~/Music/Audio Music Apps/Plug-In Settings/Bandwright: the recordings, under the current home. */
juce::File recordingsFolder();

/** One recorded practice session, as stored in "Sessions.xml". */
struct SessionData
{
    int journeyLevel = 0;       // LevelNumber of the journey level, or -1 for free practice
    juce::String datePlayed;    // in the stored date format (see getMyFormatCurrentDate)
    int timePlayedSeconds = 0;
};

/** One answered question, as stored in "Questions.xml". */
struct QuestionData
{
    int correctFreq = 0;   // Hz
    int userFreq = 0;      // Hz
    float correctGain = 0; // dB
    float userGain = 0;    // dB
    int correctQ = 0;
    int userQ = 0;
    int freqLevel = 0;     // 0 = three frequencies, 1 = nine, 2 = 25
    bool levelMatch = false; // heard with level matching on; stored only when true
};

/** Formats a local date as year, zero-based month and day joined by "-" (7 January 2024 is "2024-0-7").

    The month is counted from 0 because the files already written by every version store it so.
*/
juce::String formatMyDate (juce::Time localTime);

/** Today's local date in the stored date format. */
juce::String getMyFormatCurrentDate();

/** Local midnight at the start of a stored date, in milliseconds since the Unix epoch.

    Missing or non-numeric parts read as 0 and out-of-range months or days are normalised
    by the C library (month 12 of 2024 is January 2025; "2024" alone is 31 December 2023).
*/
juce::int64 convertMyFormatTimeToJuceTime (juce::String date);
} // namespace Utils
