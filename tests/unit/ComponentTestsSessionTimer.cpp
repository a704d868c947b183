/*
 * Tests for the countdown dial. Its label formats whole seconds as minutes and seconds, and it
 * sits inside the dial at fixed offsets. A rendered picture at 03:12 must show teal digits within
 * that label area.
 */
#include "ComponentTestHelpers.h"

#include "game/SessionTimer.h"

#include <gtest/gtest.h>

TEST (SessionTimerLabel, ShowsMinutesAndSecondsWithLeadingZeros)
{
    // Minutes are not capped at two digits, so 6000 seconds reads 100:00, not a wrapped value.
    const std::vector<std::pair<int, const char*>> cases {
        { 300, "05:00" }, { 299, "04:59" }, { 192, "03:12" }, { 60, "01:00" }, { 59, "00:59" },
        { 9, "00:09" }, { 0, "00:00" }, { 6000, "100:00" },
    };
    // One timer is reused for every case, so each call must fully replace the previous text.
    SessionTimer timer;
    for (const auto& [seconds, text] : cases)
    {
        timer.setRemainingSeconds (seconds);
        EXPECT_EQ (timer.timeLabel.getText(), text) << seconds;
    }
}

TEST (SessionTimerDial, LaysOutTheDialAndStartsAtTheSessionLength)
{
    SessionTimer timer;
    timer.setBounds (648, 200, 180, 180);
    EXPECT_EQ (timer.timeLabel.getText(), "05:00");
    // The label's bounds are relative to the timer: the timer sits at x 648, yet the label starts
    // at x 30.
    EXPECT_EQ (timer.timeLabel.getBounds(), juce::Rectangle<int> (30, 63, 80, 40));
    EXPECT_EQ (timer.background.getBounds(), timer.getLocalBounds());
}

TEST (SessionTimerCountdown, PictureForReview)
{
    ComponentTest::Backdrop backdrop;
    backdrop.setBounds (0, 0, 180, 180);
    SessionTimer timer;
    timer.setBounds (0, 0, 180, 180);
    timer.setRemainingSeconds (192);
    backdrop.addAndMakeVisible (timer);
    const auto image = ComponentTest::render (backdrop, "session-timer-0312");
    // Teal digits inside the label's area.
    int teal = 0;
    // Scans the label rectangle checked in the dial test, x 30 to 109 and y 63 to 102.
    for (int y = 63; y < 103; ++y)
        for (int x = 30; x < 110; ++x)
            if (image.getPixelAt (x, y).getGreen() > 150 && image.getPixelAt (x, y).getBlue() > 150)
                ++teal;
    EXPECT_GT (teal, 20);
}
