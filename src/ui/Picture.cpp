/*
 * Loads a picture and its double-size twin from the embedded resources. When painting, it chooses
 * between them by the width in device pixels that the picture covers.
 */
#include "ui/Picture.h"

#include "BinaryData.h"

namespace Gui
{
juce::Image Picture::embedded (const char* resourceName)
{
    int size = 0;
    // A missing resource or empty data gives an invalid image instead of an attempt to decode it.
    if (const auto* data = BinaryData::getNamedResource (resourceName, size); data != nullptr && size > 0)
        return juce::ImageCache::getFromMemory (data, size);
    return {};
}

void Picture::setPicture (const char* resourceName)
{
    const juce::String name (resourceName);
    // The twin's name replaces everything from the last "_png" onward, so "timer_dial_png" becomes
    // "timer_dial_2x_png". Without a twin, `large` stays invalid and only the own-size image is
    // drawn.
    large = embedded ((name.upToLastOccurrenceOf ("_png", false, false) + "_2x_png").toRawUTF8());
    setImage (embedded (resourceName));
}

const juce::Image& Picture::imageForScreenWidth (float screenWidth) const noexcept
{
    const auto& own = getImage();
    // A little tolerance: 1043 pixels of a 1300-pixel picture at 125 % are 1304.
    if (large.isValid() && screenWidth > (float) own.getWidth() * 1.01f)
        return large;
    return own;
}

void Picture::paint (juce::Graphics& g)
{
    const auto& own = getImage();
    if (! own.isValid())
        return;

    const auto area = getImagePlacement().appliedTo (own.getBounds().toFloat(), getLocalBounds().toFloat());
    // The placed area's logical width times the context's scale, so 500 logical pixels at scale 2
    // count as 1000.
    const auto screenWidth = area.getWidth() * g.getInternalContext().getPhysicalPixelScaleFactor();

    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (imageForScreenWidth (screenWidth), getLocalBounds().toFloat(), getImagePlacement());
}
} // namespace Gui
