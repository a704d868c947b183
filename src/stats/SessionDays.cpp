#include "stats/SessionDays.h"

#include "core/Utils.h"

namespace SessionDays
{
juce::int64 midnightOf (juce::Time moment)
{
    return juce::Time (moment.getYear(), moment.getMonth(), moment.getDayOfMonth(), 0, 0).toMilliseconds();
}

juce::int64 todayMidnight()
{
    return midnightOf (juce::Time::getCurrentTime());
}

juce::int64 daysBefore (juce::int64 midnight, int days)
{
    const juce::Time day (midnight);
    // The C library normalises a day of the month below 1 into the months before.
    return juce::Time (day.getYear(), day.getMonth(), day.getDayOfMonth() - days, 0, 0).toMilliseconds();
}

std::optional<juce::int64> readDay (const juce::String& storedDate, juce::int64 today)
{
    juce::StringArray parts;
    parts.addTokens (storedDate, "-", {});

    if (parts.size() != 3)
        return std::nullopt;

    for (const auto& part : parts)
        if (part.isEmpty() || part.length() > 4 || ! part.containsOnly ("0123456789"))
            return std::nullopt;

    // Only what the game writes: a year from 1970, a month index 0-11 and a day 1-31.
    const auto year = parts[0].getIntValue();
    const auto month = parts[1].getIntValue();
    const auto dayOfMonth = parts[2].getIntValue();
    if (year < 1970 || month > 11 || dayOfMonth < 1 || dayOfMonth > 31)
        return std::nullopt;

    const auto day = Utils::convertMyFormatTimeToJuceTime (storedDate);
    if (day > today)
        return std::nullopt;

    return day;
}
} // namespace SessionDays
