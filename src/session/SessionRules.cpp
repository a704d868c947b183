#include "session/SessionRules.h"

namespace SessionRules
{
GameTick advanceGameTimer (int& elapsedSessionSeconds, int& idleTicks, int sessionLengthSeconds) noexcept
{
    GameTick tick;
    elapsedSessionSeconds += secondsPerGameTick;

    const auto before = idleTicks++;
    tick.addPracticeTime = before < activeTicksAfterInteraction;

    // Exact equality: one session per count from zero, however long play goes on.
    tick.sessionLengthReached = elapsedSessionSeconds == sessionLengthSeconds;
    return tick;
}

bool gameTimerRecordsSession (int journeyLevel) noexcept
{
    return journeyLevel >= 0;
}
} // namespace SessionRules
