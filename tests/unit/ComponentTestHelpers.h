#pragma once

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
