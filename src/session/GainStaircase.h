#pragma once

#include <array>
#include <optional>

/** How loud a band's boost (or cut) has to be for the listener to hear it: a two-down /
    one-up staircase over fixed gain steps. Two right answers in a row at the current step
    lower the gain one step, one wrong answer raises it one step; it so settles where the
    listener is right about 71 % of the time.

    Only answers given at the current step count: the history also holds questions asked at
    gains the staircase did not choose (free play without SMART, other settings), and those
    say nothing about the step it stands on.
*/
class GainStaircase
{
public:
    /** The gains the staircase steps through, in dB, loudest first. */
    static constexpr std::array<float, 8> steps { 12.0f, 9.0f, 6.0f, 4.0f, 3.0f, 2.0f, 1.5f, 1.0f };

    /** The threshold is the mean gain of this many latest reversals. */
    static constexpr int reversalsForThreshold = 6;

    /** The gain of the next question, in dB (a magnitude). */
    float currentGain() const noexcept;
    int currentStep() const noexcept { return step; }

    /** One answer at the given gain (its magnitude counts); false when it was not asked at
        the current step and so changed nothing. */
    bool noteAnswer (float gainDb, bool right) noexcept;

    /** The mean gain of the last six reversals; nothing before there are six. */
    std::optional<float> threshold() const noexcept;

    int reversalCount() const noexcept { return reversals; }

private:
    enum class Move { none, down, up };

    int step = 0;
    int rightInARow = 0;
    Move lastMove = Move::none;
    /** The latest reversals' gains, a ring of the last six. */
    std::array<float, reversalsForThreshold> latestReversals {};
    int reversals = 0;
};
