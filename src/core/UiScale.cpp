/*
 * Does the arithmetic on the window scale. stepUp, stepDown and percentText first pass the scale
 * through clamp, and the step functions and fittingStep then walk the ascending steps array.
 */
#include "core/UiScale.h"

#include <cmath>

namespace UiScale
{
namespace
{
// Steps compare with a tolerance: a stored 1.25 read back as 1.2499999 is still 125 %.
constexpr float tolerance = 0.001f;
} // namespace

float clamp (float scale) noexcept
{
    // NaN, infinity, zero and negative scales all read as 1, that is 100 %.
    if (! std::isfinite (scale) || scale <= 0.0f)
        return 1.0f;
    return juce::jlimit (smallest, largest, scale);
}

float stepUp (float scale) noexcept
{
    scale = clamp (scale);
    // For example, 1.2499999 clamps unchanged; the first step above 1.2509999 is 1.5, whereas
    // without the tolerance 1.25 would be returned. At 2.0 no step qualifies, so the result stays
    // at largest.
    for (auto step : steps)
        if (step > scale + tolerance)
            return step;
    return largest;
}

float stepDown (float scale) noexcept
{
    scale = clamp (scale);
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        if (*it < scale - tolerance)
            return *it;
    return smallest;
}

float fittingStep (int workAreaWidth, int workAreaHeight, int width, int height) noexcept
{
    const auto maxWidth = fitShare * (float) workAreaWidth;
    const auto maxHeight = fitShare * (float) workAreaHeight;

    // Tries the largest step first. For a 1920×1080 work area the limits are 1728×972, so an
    // 800×600 window fails at 2.0 (1600×1200) and fits at 1.5 (1200×900).
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        if ((float) width * *it <= maxWidth && (float) height * *it <= maxHeight)
            return *it;
    return smallest;
}

juce::String percentText (float scale)
{
    return juce::String (juce::roundToInt (clamp (scale) * 100.0f)) + " %";
}
} // namespace UiScale
