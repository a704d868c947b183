#pragma once

#include <juce_graphics/juce_graphics.h>

/** The game's one pixel font, made from the typeface embedded in the plug-in. */
struct FontManager
{
    /** The shared font, created on first use (safe from any thread) and kept until exit. */
    static juce::Font& getOffbitFontBold();
};

namespace Gui
{
/** The letter spacing every use of the pixel font carries. */
inline constexpr float pixelFontKerning = 0.12f;

/** A copy of the pixel font with the game's letter spacing, at its default height. */
juce::Font pixelFont();

/** A copy of the pixel font with the game's letter spacing, at the given height. */
juce::Font pixelFont (float height);
} // namespace Gui
