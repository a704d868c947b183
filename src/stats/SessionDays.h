#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** Calendar days of the recorded sessions, in local time, as the profile screen counts them. */
namespace SessionDays
{
/** The local midnight that starts the given moment's day, in milliseconds since the epoch. */
juce::int64 midnightOf (juce::Time moment);

/** The local midnight that starts the current day. */
juce::int64 todayMidnight();

/** The local midnight of the calendar day `days` days before the one starting at `midnight`.
    Counted in calendar days, so a daylight-saving change in between moves nothing. */
juce::int64 daysBefore (juce::int64 midnight, int days);

/** The local midnight of a stored session date, or nothing when the text is not three plain
    numbers as the game writes them (a year from 1970, a month index 0-11, a day 1-31), or
    names a day after `today` (a midnight): such a session cannot be placed on a calendar
    that ends today. */
std::optional<juce::int64> readDay (const juce::String& storedDate, juce::int64 today);
} // namespace SessionDays
