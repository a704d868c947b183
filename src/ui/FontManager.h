#pragma once

#include <juce_graphics/juce_graphics.h>

/** The game's one pixel font, made from the typeface embedded in the plug-in.

    Callers copy it and derive what they need, always with the game's letter spacing:
    FontManager::getOffbitFontBold().withExtraKerningFactor (0.12f).withHeight (h)
*/
struct FontManager
{
    /** The shared font, created on first use (safe from any thread) and kept until exit. */
    static juce::Font& getOffbitFontBold();
};
