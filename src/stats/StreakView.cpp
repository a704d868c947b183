/*
 * Marks which weekdays of the last seven local days had a recorded session and draws them as a row
 * of seven circles. The constructor does all the work once: it turns each session's date into a
 * local day, keeps those on or after the sixth day before today, and sets the flag for that day's
 * weekday. paint only reads the flags.
 */
#include "stats/StreakView.h"

#include "ui/Palette.h"

StreakView::StreakView (const std::vector<Utils::SessionData>& sessions, juce::int64 today)
{
    // Counted in calendar days rather than 7 × 24 hours, so a daylight-saving change in the
    // week neither adds the day a week ago (under today's weekday) nor drops the sixth day.
    const auto firstDay = SessionDays::daysBefore (today, 6);

    for (const auto& s : sessions)
        if (const auto day = SessionDays::readDay (s.datePlayed, today); day && *day >= firstDay)
            practisedDays[static_cast<size_t> (juce::jlimit (0, 6, juce::Time (*day).getDayOfWeek()))] = true;
}

void StreakView::paint (juce::Graphics& g)
{
    static constexpr const char* names[] = { "SU", "MO", "TU", "WE", "TH", "FR", "SA" };

    const auto w = getWidth();
    const auto d = circleSize;
    const auto top = 80.0f;
    const auto bottom = top + static_cast<float> (d);

    for (int i = 0; i < 7; ++i)
    {
        // Each column is a seventh of the width, offset by 15 pixels: at a width of 700, circle 3
        // starts at x 315.
        const auto c = (w * i) / 7 + 15;
        const juce::Rectangle<float> circle (static_cast<float> (c), top, static_cast<float> (d), static_cast<float> (d));

        g.setColour (juce::Colour (Gui::Palette::accentYellow));
        g.drawText (names[i], juce::Rectangle<int> (c - d / 2, 55, w / 7, 20), juce::Justification::centred, true);

        if (practisedDays[static_cast<size_t> (i)])
        {
            g.setGradientFill (juce::ColourGradient (juce::Colour (Gui::Palette::green), 0.0f, top,
                                                     juce::Colour (Gui::Palette::paleCyan), 0.0f, bottom, false));
            g.fillEllipse (circle);
        }

        g.setGradientFill (juce::ColourGradient (juce::Colour (Gui::Palette::outlineYellow), 0.0f, top,
                                                 juce::Colour (Gui::Palette::paleCyan), 0.0f, bottom, false));
        g.drawEllipse (circle, 2.0f);
    }
}

void StreakView::resized()
{
}
