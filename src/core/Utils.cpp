/*
 * Supplies the data and recordings folders under the user's home, and converts dates between the
 * stored "year-month-day" text and time values. formatMyDate writes JUCE's zero-based month, and
 * convertMyFormatTimeToJuceTime reads the same text back into local midnight through mktime.
 */
#include "core/Utils.h"

#include "core/XmlReadingRules.h"

#include <ctime>
#include <limits>

namespace Utils
{
juce::File dataFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (BANDWRIGHT_DATA_SUBFOLDER);
}

juce::File recordingsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (BANDWRIGHT_RECORDINGS_SUBFOLDER);
}

juce::String formatMyDate (juce::Time localTime)
{
    return juce::String (localTime.getYear()) + "-" + juce::String (localTime.getMonth()) + "-"
         + juce::String (localTime.getDayOfMonth());
}

juce::String getMyFormatCurrentDate()
{
    return formatMyDate (juce::Time::getCurrentTime());
}

juce::int64 convertMyFormatTimeToJuceTime (juce::String date)
{
    juce::StringArray tokens;
    tokens.addTokens (date, "-", {});

    // A missing part reads as 0, and parseInt saturates huge numbers instead of overflowing.
    auto part = [&tokens] (int index) { return index < tokens.size() ? XmlReadingRules::parseInt (tokens[index]) : 0; };

    std::tm t {};
    // Clamped so that absurd years cannot overflow; mktime then reports them as -1.
    t.tm_year = static_cast<int> (juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                                             static_cast<juce::int64> (part (0)) - 1900));
    // std::tm counts months from 0 like the stored text, so the month needs no shift; only the
    // year is offset by 1900.
    t.tm_mon = part (1);
    t.tm_mday = part (2);
    t.tm_hour = 0;
    t.tm_min = 0;
    t.tm_sec = 0;
    // A value of -1 lets mktime decide whether daylight saving time applies on that date.
    t.tm_isdst = -1;

    // mktime returns seconds, so the result is multiplied by 1000 to give milliseconds. On failure
    // mktime returns -1, which becomes -1000.
    return static_cast<juce::int64> (std::mktime (&t)) * 1000;
}
} // namespace Utils
