/*
 * Shows the estimated boost and cut thresholds of each band in one frequency set at a time, as a
 * captioned table. The constructor rebuilds a SmartPractice from the questions once and copies the
 * band frequencies and both thresholds into up to three sets. showSet picks the set that paint
 * draws. cellText, thresholdText and frequencyText give the same strings that paint draws, so the
 * cells can be read without painting.
 */
#include "stats/ThresholdRow.h"

#include "ui/FontManager.h"
#include "ui/Palette.h"

#include <cmath>

ThresholdRow::ThresholdRow (const std::vector<Utils::QuestionData>& questions)
{
    SmartPractice practice;
    practice.rebuild (questions);

    // Stops at the smaller of the three slots here and the number of sets SmartPractice has. A
    // slot left empty shows its captions and no columns.
    for (int s = 0; s < static_cast<int> (sets.size()) && s < practice.numSets(); ++s)
        for (int b = 0; b < practice.numBands (s); ++b)
            sets[static_cast<size_t> (s)].push_back ({ practice.frequencyOf (s, b),
                                                       practice.threshold (s, b, SmartPractice::Direction::boost),
                                                       practice.threshold (s, b, SmartPractice::Direction::cut) });

    // Clicks pass through to whatever lies under the row.
    setInterceptsMouseClicks (false, false);
}

void ThresholdRow::showSet (int set)
{
    // The set is clamped to 0–2, so paint can index sets without a check: showSet (5) shows set 2.
    shownSet = juce::jlimit (0, static_cast<int> (sets.size()) - 1, set);
    repaint();
}

int ThresholdRow::numBands (int set) const
{
    return set >= 0 && set < static_cast<int> (sets.size()) ? static_cast<int> (sets[static_cast<size_t> (set)].size()) : 0;
}

juce::String ThresholdRow::thresholdText (std::optional<float> thresholdDb)
{
    if (! thresholdDb.has_value())
        return juce::String::fromUTF8 (noEstimate);
    // Three characters at most, so that 25 columns fit.
    if (*thresholdDb >= 9.95f)
        return juce::String (static_cast<int> (std::lround (*thresholdDb)));
    return juce::String (*thresholdDb, 1);
}

juce::String ThresholdRow::frequencyText (int hz)
{
    if (hz < 1000)
        return juce::String (hz);
    if (hz % 1000 == 0)
        return juce::String (hz / 1000) + "k";
    // 1250 → "1.2k", 6300 → "6.3k", 12500 → "12.5k": the usual band names, cut, not rounded.
    auto text = juce::String (static_cast<double> (hz) / 1000.0, 2);
    // Two decimals are written first, and the last one is dropped below 10 kHz and for whole
    // hundreds: 1250 gives "1.25" and then "1.2k", and 12500 gives "12.50" and then "12.5k".
    if (hz % 100 == 0 || hz < 10000)
        text = text.dropLastCharacters (1);
    return text + "k";
}

juce::String ThresholdRow::cellText (int set, int band, SmartPractice::Direction direction) const
{
    // numBands is 0 for a set out of range, so this single test also rejects a bad set.
    if (band < 0 || band >= numBands (set))
        return {};
    const auto& b = sets[static_cast<size_t> (set)][static_cast<size_t> (band)];
    return thresholdText (direction == SmartPractice::Direction::boost ? b.boost : b.cut);
}

juce::Rectangle<int> ThresholdRow::columnBounds (int band, int count, int width)
{
    const auto columns = juce::jmax (1, count);
    // The width after the caption is shared evenly, and x is rounded per band so that rounding
    // errors do not add up. A width of 1000 with 25 bands gives 35.2 pixels a column, so band 3
    // sits at x 226 and is 35 wide. A count of 0 is treated as 1.
    const auto columnWidth = static_cast<float> (width - captionWidth) / static_cast<float> (columns);
    const auto x = captionWidth + juce::roundToInt (columnWidth * static_cast<float> (band));
    return { x, 0, juce::roundToInt (columnWidth), 0 };
}

void ThresholdRow::paint (juce::Graphics& g)
{
    using namespace Gui::Palette;
    const auto width = getWidth();
    const auto font = Gui::pixelFont (12.0f);
    g.setFont (font);

    g.setColour (colour (accentYellow));
    g.drawText (title, 0, 14, captionWidth, rowHeight - 2, juce::Justification::centredLeft, false);
    g.setColour (colour (textTeal));
    g.drawText ("BOOST", 0, boostRowY, captionWidth, rowHeight, juce::Justification::centredLeft, false);
    g.drawText ("CUT", 0, cutRowY, captionWidth, rowHeight, juce::Justification::centredLeft, false);

    const auto& bands = sets[static_cast<size_t> (shownSet)];
    const auto count = static_cast<int> (bands.size());
    // 25 headings do not fit side by side: every other one goes on the line above.
    const bool staggered = count > 12;

    for (int i = 0; i < count; ++i)
    {
        const auto column = columnBounds (i, count, width);
        // When staggered, even headings go on the top line and odd ones at y 14. Each heading is
        // twice a column wide and centred on its column, so neighbours on the same line do not
        // overlap.
        const auto headingY = staggered && i % 2 == 0 ? 0 : 14;
        const auto headingWidth = staggered ? column.getWidth() * 2 : column.getWidth();
        const auto headingX = column.getCentreX() - headingWidth / 2;

        g.setColour (colour (textTeal));
        g.drawText (frequencyText (bands[static_cast<size_t> (i)].frequency), headingX, headingY, headingWidth, rowHeight - 2,
                    juce::Justification::centred, false);

        for (const auto direction : { SmartPractice::Direction::boost, SmartPractice::Direction::cut })
        {
            const auto& b = bands[static_cast<size_t> (i)];
            const auto value = direction == SmartPractice::Direction::boost ? b.boost : b.cut;
            // A cell without an estimate is drawn in the caption colour, and an estimate in white.
            g.setColour (colour (value.has_value() ? white : textTeal));
            g.drawText (thresholdText (value), column.getX(), direction == SmartPractice::Direction::boost ? boostRowY : cutRowY,
                        column.getWidth(), rowHeight, juce::Justification::centred, false);
        }
    }
}
