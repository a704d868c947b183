/*
 * Counts each answered question once, by its frequency set and by where its correct frequency sits
 * in that set. It then draws the shown set's counts as rounded bars whose height follows the share
 * answered right. The constructor fills `counts`, wires each button to `showSet` and shows set 0.
 * `showSet` only records the choice, flags the buttons and repaints. `paint` places each bar
 * through the static `barBounds`, so a bar's geometry can be worked out without a component; a set
 * with no answers draws `emptyText` instead.
 */
#include "stats/QuestionAccuracyGraph.h"

#include "core/GameSettings.h"
#include "core/LogManager.h"
#include "ui/Palette.h"
#include "ui/FontManager.h"

#include <algorithm>

namespace
{
// Layout of one set's bars, indexed like the sets; `corner` is half of `width`, so each bar passed
// to `addRoundedRectangle` ends in a semicircle.
struct BarStyle
{
    int left;       // x of the first bar
    int spanInset;  // the bars are spread over the width less this
    int gaps;       // number of steps between the first and the last bar
    float width;
    float corner;
};

// One style per set, for sets of 3, 9 and 25 frequencies; `gaps` is one less than each count, so
// the last bar lands at `left` plus `gaps` steps.
constexpr std::array<BarStyle, QuestionAccuracyGraph::numSets> barStyles { {
    { 60, 130, 2, 15.0f, 7.5f },
    { 10, 20, 8, 12.0f, 6.0f },
    { 10, 20, 24, 10.0f, 5.0f },
} };

// Bars stand on the lower edge: an empty or all-wrong frequency keeps a stub this tall, and a
// fully right one reaches up to this far below the top (where the buttons sit).
constexpr int stubHeight = 15;
constexpr int topGap = 60;
} // namespace

QuestionAccuracyGraph::QuestionAccuracyGraph (std::vector<Utils::QuestionData> questions)
{
    auto& log = LogManager::getInstance();
    log.log ("QuestionAccuracyGraph constructor");

    // Each set gets one zeroed `Count` per frequency, so a count's index is the index of its
    // frequency in `frequenciesOf` of that set.
    for (int set = 0; set < numSets; ++set)
        counts[static_cast<size_t> (set)].assign (frequenciesOf (set).size(), Count {});

    for (const auto& q : questions)
    {
        // A question with a level outside the sets, or a correct frequency its set lacks, is
        // skipped rather than clamped, so it never counts toward any bar.
        if (q.freqLevel < 0 || q.freqLevel >= numSets)
            continue;

        const auto& frequencies = frequenciesOf (q.freqLevel);
        const auto found = std::find (frequencies.begin(), frequencies.end(), q.correctFreq);
        if (found == frequencies.end())
            continue;

        auto& count = counts[static_cast<size_t> (q.freqLevel)][static_cast<size_t> (found - frequencies.begin())];
        // Right means the chosen frequency equals the correct one exactly; gain and Q play no part
        // here.
        if (q.userFreq == q.correctFreq)
            ++count.correct;
        else
            ++count.wrong;
    }

    for (auto* button : buttons())
        addAndMakeVisible (button);

    // `set` is captured by value, so each button keeps its own index; these handlers must exist
    // before a caller wraps them, as `StatsPage` does.
    for (int set = 0; set < numSets; ++set)
        buttons()[static_cast<size_t> (set)]->onClick = [this, set] { showSet (set); };

    showSet (0);
    log.log ("QuestionAccuracyGraph constructor done");
}

const std::vector<QuestionAccuracyGraph::Count>& QuestionAccuracyGraph::countsOf (int set) const
{
    // An out-of-range set is clamped, not rejected: `countsOf(-1)` gives set 0 and `countsOf(7)`
    // gives set 2.
    return counts[static_cast<size_t> (juce::jlimit (0, numSets - 1, set))];
}

const std::vector<int>& QuestionAccuracyGraph::frequenciesOf (int set)
{
    // The game's own sets, so the graph can never disagree with what was asked.
    static const auto sets = GameSettings().frequencyLists;
    return sets[static_cast<size_t> (juce::jlimit (0, numSets - 1, set))];
}

bool QuestionAccuracyGraph::hasAnswers (int set) const
{
    const auto& shown = countsOf (set);
    return std::any_of (shown.begin(), shown.end(), [] (const Count& c) { return c.correct + c.wrong > 0; });
}

void QuestionAccuracyGraph::showSet (int set)
{
    shownSet = juce::jlimit (0, numSets - 1, set);

    for (int i = 0; i < numSets; ++i)
    {
        auto* button = buttons()[static_cast<size_t> (i)];
        button->selected = (i == shownSet);
        button->repaint();
    }

    repaint();
}

juce::Rectangle<float> QuestionAccuracyGraph::barBounds (int set, int index, Count count, int width, int height)
{
    const auto& style = barStyles[static_cast<size_t> (juce::jlimit (0, numSets - 1, set))];

    const auto answered = count.correct + count.wrong;
    // An unanswered frequency gets accuracy 0 and so only the stub; with height 220, 3 right out
    // of 4 gives 0.75 * (220 - 60 - 15) + 15 = 123.75 px, with its top at 96.25.
    const auto accuracy = answered > 0 ? static_cast<float> (count.correct) / static_cast<float> (answered) : 0.0f;
    const auto barHeight = accuracy * static_cast<float> (height - topGap - stubHeight) + static_cast<float> (stubHeight);
    // Integer division drops the remainder: with width 380 and the 9-frequency style, (380 - 20) /
    // 8 = 45, so bar 2 starts at 10 + 90 = 100; the 3-frequency style gives 60, 185 and 310.
    const auto x = style.left + index * ((width - style.spanInset) / style.gaps);

    return { static_cast<float> (x), static_cast<float> (height) - barHeight, style.width, barHeight };
}

void QuestionAccuracyGraph::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    // `shownSet` is only ever set through the clamp in `showSet`, so indexing here without a clamp
    // stays in range.
    const auto& style = barStyles[static_cast<size_t> (shownSet)];
    const auto& shown = counts[static_cast<size_t> (shownSet)];

    // Rows of 0 % stubs would read as answers that were all wrong.
    if (! hasAnswers (shownSet))
    {
        g.setColour (juce::Colour (Gui::Palette::textTeal));
        g.setFont (Gui::pixelFont (14.0f));
        g.drawFittedText (emptyText, getLocalBounds().withTrimmedTop (topGap).reduced (10, 0), juce::Justification::centred, 2);
        return;
    }

    // The gradient runs from the component's top to h - `topGap`, so every bar shows the same
    // colour at the same height rather than a gradient of its own.
    g.setGradientFill (juce::ColourGradient (juce::Colour (Gui::Palette::accentYellow), 0.0f, 0.0f,
                                             juce::Colour (Gui::Palette::green), 0.0f, static_cast<float> (h - topGap), false));

    for (size_t k = 0; k < shown.size(); ++k)
    {
        juce::Path bar;
        bar.addRoundedRectangle (barBounds (shownSet, static_cast<int> (k), shown[k], w, h), style.corner);
        g.fillPath (bar);
    }
}

void QuestionAccuracyGraph::resized()
{
    // Fixed pixel positions that do not follow the component's width.
    threeButton.setBounds (100, 10, 70, 30);
    nineButton.setBounds (180, 10, 70, 30);
    twentyFiveButton.setBounds (260, 10, 70, 30);
}
