#pragma once

#include "stats/ProgressGraph.h"
#include "stats/QuestionAccuracyGraph.h"
#include "stats/StreakView.h"
#include "stats/ThresholdRow.h"
#include "ui/PageChangeButton.h"
#include "ui/VersionLabel.h"

#include "ui/Overlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/Picture.h"

#include <functional>

class XmlPersistenceInterface;

/** The profile screen: practice totals, accuracy by frequency, practice over time and the
    last seven days. Built afresh on every opening: the constructor reads the preferences and
    both history files, and nothing on the page changes while it is open.

    "< BACK" calls onBack and then closes the page; its host releases it later, never from
    inside that click.
*/
class StatsPage : public Overlay
{
public:
    /** `store` defaults to the process-wide one; `today` (a local midnight) to the current day. */
    explicit StatsPage (XmlPersistenceInterface* store = nullptr, juce::int64 today = SessionDays::todayMidnight());
    ~StatsPage() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Whole minutes for the three time labels, from the "totaltime" preference and the
        lessons time (-1 when there is no sessions file). */
    struct PracticeMinutes
    {
        int total;
        int freePlay;
        int lessons;
    };
    static PracticeMinutes practiceMinutes (int totalSeconds, int lessonsSeconds);

    std::function<void()> onBack;
    juce::Button* buttonForEscape() override { return &backButton; }

    PageChangeButton backButton { "< BACK" };
    juce::Label totalValue;
    juce::Label totalCaption { {}, "TOTAL" };
    juce::Label freePlayValue;
    juce::Label freePlayCaption { {}, "FREE PLAY" };
    juce::Label lessonsValue;
    juce::Label lessonsCaption { {}, "LESSONS" };
    Gui::Picture background;
    VersionLabel versionLabel;
    XmlPersistenceInterface* persistence;
    QuestionAccuracyGraph accuracyGraph;
    ProgressGraph progressGraph;
    StreakView streakView;
    /** Below the page's lower rule, where the picture leaves room; follows the graph's set. */
    ThresholdRow thresholdRow;

private:
    StatsPage (XmlPersistenceInterface& store, juce::int64 today, const std::vector<Utils::QuestionData>& questions);
    void backClicked();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatsPage)
};
