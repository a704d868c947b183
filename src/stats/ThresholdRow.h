#pragma once

#include "core/Utils.h"
#include "session/SmartPractice.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <optional>
#include <vector>

/** The profile's threshold row: per band of the shown frequency set, the smallest boost and
    the smallest cut the listener reliably hears, as SMART free play's staircases estimate them
    from the questions file (the mean gain of a staircase's last six reversals; "—" before
    there are six). It shows the set the accuracy graph shows.
*/
class ThresholdRow : public juce::Component
{
public:
    explicit ThresholdRow (const std::vector<Utils::QuestionData>& questions);

    void paint (juce::Graphics&) override;

    void showSet (int set);
    int getShownSet() const noexcept { return shownSet; }

    static constexpr const char* title = "THRESHOLD DB";
    static constexpr const char* noEstimate = "\xe2\x80\x94"; // an em dash

    /** "—" without an estimate; whole dB from 10 dB up, otherwise one decimal ("4.5"). */
    static juce::String thresholdText (std::optional<float> thresholdDb);
    /** A band's heading: "63", "800", "1k", "1.2k", "12.5k". */
    static juce::String frequencyText (int hz);

    /** The text in a cell of a set (what paint draws there). */
    juce::String cellText (int set, int band, SmartPractice::Direction) const;
    int numBands (int set) const;

    /** Where the columns start, and the rows' tops. */
    static constexpr int captionWidth = 120;
    static constexpr int boostRowY = 30;
    static constexpr int cutRowY = 48;
    static constexpr int rowHeight = 16;

    /** Column `band` of a set of `count` bands in a row of the given width. */
    static juce::Rectangle<int> columnBounds (int band, int count, int width);

private:
    struct Band
    {
        int frequency = 0;
        std::optional<float> boost;
        std::optional<float> cut;
    };

    std::array<std::vector<Band>, 3> sets;
    int shownSet = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThresholdRow)
};
