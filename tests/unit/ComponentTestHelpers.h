#pragma once

#include <algorithm>
#include <cmath>
#include <map>

#include "store/XmlPersistenceInterface.h"
#include "support/TestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include "ui/Palette.h"

namespace juce::detail
{
// JUCE's own message pump; the tests run without modal loops, so they drive it directly.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail

namespace ComponentTest
{
/** Delivers pending messages (asynchronous notifications, clicks, timers) for a while. */
inline void pumpMessages (int milliseconds = 30)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (milliseconds);
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::detail::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

/** Clicks a button as a user would and lets the click arrive. */
inline void click (juce::Button& button)
{
    button.triggerClick();
    pumpMessages();
}

/** Renders a component and leaves the picture in the review folder. */
inline juce::Image render (juce::Component& component, const juce::String& reviewName)
{
    auto image = component.createComponentSnapshot (component.getLocalBounds(), false, 1.0f);
    if (reviewName.isNotEmpty())
    {
        auto file = TestSupport::reviewFolder().getChildFile (reviewName + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
    return image;
}

/** WCAG's relative luminance of a colour. */
inline double relativeLuminance (juce::Colour c)
{
    const auto channel = [] (juce::uint8 v) {
        const auto s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow ((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel (c.getRed()) + 0.7152 * channel (c.getGreen()) + 0.0722 * channel (c.getBlue());
}

inline double contrastRatio (juce::Colour a, juce::Colour b)
{
    const auto la = relativeLuminance (a), lb = relativeLuminance (b);
    return (juce::jmax (la, lb) + 0.05) / (juce::jmin (la, lb) + 0.05);
}

/** The contrast of the text in an area of a picture: its most common colour is taken as what the
    text is drawn on, and the pixel that stands out most from it as the text (a pixel font has
    solid pixels; smoothed edges only lie between the two). */
inline double textContrast (const juce::Image& image, juce::Rectangle<int> area)
{
    std::map<juce::uint32, int> counts;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            ++counts[image.getPixelAt (x, y).getARGB()];
    if (counts.empty())
        return 0.0;

    const auto byCount = [] (const auto& a, const auto& b) { return a.second < b.second; };
    const auto background = juce::Colour (std::max_element (counts.begin(), counts.end(), byCount)->first);
    double best = 1.0;
    for (const auto& entry : counts)
        best = juce::jmax (best, contrastRatio (background, juce::Colour (entry.first)));
    return best;
}

/** Delivers messages until the condition holds or the time is up; says whether it held. */
template <typename Condition>
bool pumpUntil (Condition&& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMilliseconds);
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        if (! juce::detail::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }
    return true;
}

/** The process-wide preferences (under the test HOME), which a game screen reads when it is built. */
inline juce::PropertiesFile& preferences()
{
    auto& store = XmlPersistenceInterface::getInstance();
    store.initProperties();
    return *store.properties.getUserSettings();
}

/** A component behind the one under test, so pictures show it on the game's background. */
struct Backdrop : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (Gui::Palette::gameBackground)); }
};
} // namespace ComponentTest
