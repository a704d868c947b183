#include "ui/FontManager.h"

#include "BinaryData.h"

juce::Font& FontManager::getOffbitFontBold()
{
    // A function-local static is initialised exactly once even when two threads get here
    // first at the same time; it lives until the program exits.
    static juce::Font font { juce::FontOptions { juce::Typeface::createSystemTypefaceFor (
        BinaryData::pixel_font_bold_ttf, static_cast<size_t> (BinaryData::pixel_font_bold_ttfSize)) } };
    return font;
}

juce::Font Gui::pixelFont()
{
    return FontManager::getOffbitFontBold().withExtraKerningFactor (pixelFontKerning);
}

juce::Font Gui::pixelFont (float height)
{
    return pixelFont().withHeight (height);
}
