#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** The window's scale: the zoom menu's steps, Ctrl + plus / minus, and the first size that fits
    the screen. Plain arithmetic on numbers, so the editor and the tests share it. */
namespace UiScale
{
/** The zoom menu's steps; 1.5 means 150 %. */
constexpr std::array<float, 6> steps { 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f };
constexpr float smallest = 0.5f;
constexpr float largest = 2.0f;
/** The share of the work area the first window may take. */
constexpr float fitShare = 0.9f;

/** A scale held between the smallest and largest step; anything unreadable is 1. */
float clamp (float scale) noexcept;

/** The next step above (or below) the scale; the end steps stay where they are. */
float stepUp (float scale) noexcept;
float stepDown (float scale) noexcept;

/** The largest step at which a window of the given size fits the share of the work area
    (both in the display's logical pixels, which already honour its scale factor); the
    smallest step when none fits. */
float fittingStep (int workAreaWidth, int workAreaHeight, int width, int height) noexcept;

/** "150 %" */
juce::String percentText (float scale);
} // namespace UiScale
