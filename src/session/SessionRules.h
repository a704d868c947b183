#pragma once

/** The game timer's bookkeeping: practice-time accrual, idle ticks and the session count. */
namespace SessionRules
{
inline constexpr int gameTimerIntervalMs = 5000;
inline constexpr int secondsPerGameTick = 5;
inline constexpr int countdownIntervalMs = 1000;
inline constexpr int defaultSessionLengthSeconds = 300;

/** Practice accrues for this many ticks (25 s) after the last interaction, then stops. */
inline constexpr int activeTicksAfterInteraction = 5;
/** After this many ticks (three minutes) without an interaction the game stops its clocks for the
    user. Listening without touching anything is normal here, so a minute was too soon. */
inline constexpr int idleTicksBeforePause = 36;

struct GameTick
{
    bool addPracticeTime = false;
    /** The count reached the session length exactly on this tick. */
    bool sessionLengthReached = false;
};

/** One five-second tick: advances the session count and the idle count. */
GameTick advanceGameTimer (int& elapsedSessionSeconds, int& idleTicks, int sessionLengthSeconds) noexcept;

/** Whether the game timer's own trigger writes a session record.

    In free play the visible countdown is the session clock and writes the record; the game
    timer's count only closes a session while a journey level runs (the countdown is stopped
    then). Otherwise both triggers would record the same five minutes twice.
*/
bool gameTimerRecordsSession (int journeyLevel) noexcept;
} // namespace SessionRules
