#include "session/GainStaircase.h"

#include <cmath>

float GainStaircase::currentGain() const noexcept
{
    return steps[static_cast<size_t> (step)];
}

bool GainStaircase::noteAnswer (float gainDb, bool right) noexcept
{
    // Stored gains are whole or half dB: a small tolerance is enough to match a step.
    if (std::abs (std::abs (gainDb) - currentGain()) > 0.01f)
        return false;

    Move move;
    if (right)
    {
        if (++rightInARow < 2)
            return true;
        rightInARow = 0;
        move = Move::down;
    }
    else
    {
        rightInARow = 0;
        move = Move::up;
    }

    // A move against the previous one is a reversal, also at either end of the steps,
    // where the gain itself cannot move further.
    if (lastMove != Move::none && move != lastMove)
        latestReversals[static_cast<size_t> (reversals++ % reversalsForThreshold)] = currentGain();
    lastMove = move;

    const auto lastStep = static_cast<int> (steps.size()) - 1;
    if (move == Move::down && step < lastStep)
        ++step;
    else if (move == Move::up && step > 0)
        --step;

    return true;
}

std::optional<float> GainStaircase::threshold() const noexcept
{
    if (reversals < reversalsForThreshold)
        return std::nullopt;

    float sum = 0.0f;
    for (const auto gain : latestReversals)
        sum += gain;
    return sum / static_cast<float> (reversalsForThreshold);
}
