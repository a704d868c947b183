#pragma once

#include "stats/SessionDays.h"
#include "core/Utils.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

/** Seven weekday circles, "SU" to "SA": filled for each weekday on which a session was recorded
    during the last seven local days (today and the six days before it). */
class StreakView : public juce::Component
{
public:
    /** `today` is the local midnight of the current day, normally. */
    explicit StreakView (const std::vector<Utils::SessionData>& sessions,
                         juce::int64 today = SessionDays::todayMidnight());

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Index 0 = Sunday … 6 = Saturday. */
    std::array<bool, 7> practisedDays {};
    int circleSize = 34;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StreakView)
};
