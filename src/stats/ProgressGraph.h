#pragma once

#include "stats/SessionDays.h"
#include "core/Utils.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class XmlPersistenceInterface;

/** Cumulative practice time against the calendar, from the day of the first recorded session
    to today, as a filled area. With too little history it says "Not enough sessions" instead.
*/
class ProgressGraph : public juce::Component
{
public:
    /** `today` is the local midnight the calendar ends at (the current day's, normally). */
    explicit ProgressGraph (std::vector<Utils::SessionData> sessions,
                            XmlPersistenceInterface* store = nullptr,
                            juce::int64 today = SessionDays::todayMidnight());

    void paint (juce::Graphics&) override;
    /** Builds the outline for the new size (reading the sessions file's total again). */
    void resized() override;

    /** True when the last layout drew a graph rather than the message. */
    bool showsGraph() const noexcept { return ! graphPath.isEmpty(); }

    juce::Path graphPath;
    juce::Label messageLabel { {}, "Not enough sessions" };

private:
    /** Rebuilds graphPath; false when there is nothing sensible to draw. */
    bool buildPath (int w, int h);

    std::vector<Utils::SessionData> sessions;
    XmlPersistenceInterface* persistence;
    juce::int64 todayMidnight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgressGraph)
};
