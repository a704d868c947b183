#pragma once

#include "stats/GraphTextButton.h"
#include "core/Utils.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

/** Accuracy by frequency: one bar per frequency of the shown set (3, 9 or 25 frequencies),
    as tall as the share of answers at that frequency that were right. Everything is counted
    once, when the graph is built; the three buttons only choose which counts are drawn.
    The axes and their marks belong to the page's background picture.
*/
class QuestionAccuracyGraph : public juce::Component
{
public:
    explicit QuestionAccuracyGraph (std::vector<Utils::QuestionData> questions);

    void paint (juce::Graphics&) override;
    void resized() override;

    struct Count
    {
        int correct = 0;
        int wrong = 0;
    };

    static constexpr int numSets = 3;

    /** The counts of one set, one entry per frequency of that set, in frequency order. */
    const std::vector<Count>& countsOf (int set) const;
    /** The set's frequencies in Hz (the game's three frequency sets). */
    static const std::vector<int>& frequenciesOf (int set);

    /** Shows a set (0, 1 or 2) and underlines its button. */
    void showSet (int set);
    int getShownSet() const noexcept { return shownSet; }

    /** Whether any answer of the set was counted; a set without one shows emptyText, not bars. */
    bool hasAnswers (int set) const;
    static constexpr const char* emptyText = "NO ANSWERS AT THESE FREQUENCIES YET";

    /** Where bar `index` of `set` stands in a graph of the given size. */
    static juce::Rectangle<float> barBounds (int set, int index, Count count, int width, int height);

    GraphTextButton threeButton { "3 FREQ" };
    GraphTextButton nineButton { "9 FREQ" };
    GraphTextButton twentyFiveButton { "25 FREQ" };

private:
    std::array<std::vector<Count>, numSets> counts;
    int shownSet = 0;

    std::array<GraphTextButton*, numSets> buttons() { return { &threeButton, &nineButton, &twentyFiveButton }; }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuestionAccuracyGraph)
};
