#pragma once

#include "core/GameSettings.h"

#include <functional>

/** Drawing the hidden question: the plain logic behind Game::applyNewRandomQuestionFrequency
    and the gain part of Game::zeroBoard, kept apart from the screen so it can be checked
    without a window.
*/
namespace QuestionGenerator
{
/** A uniformly distributed int in 0 … n−1 (0 when n is 1 or less).

    Every call seeds its own MT19937 from std::random_device and throws it away afterwards,
    so there is no generator state shared between draws or instances.
*/
int getRandomInt (int n);

/** Where a draw takes its random numbers from: called with n, returns a value in 0 … n−1. */
using RandomIntSource = std::function<int (int)>;

/** Picks questionFrequency from the current set and questionGain by gainSetting.
    questionQ is never drawn: it keeps its value. */
void drawQuestion (GameSettings& settings, const RandomIntSource& randomInt);

/** The response gain of the gain slider's starting position: the fixed gain for the fixed
    settings, 0 dB for the boost/cut ones and the lower position for the two-position ones. */
float startingResponseGain (GainSetting);
} // namespace QuestionGenerator
