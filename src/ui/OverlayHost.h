#pragma once

#include "ui/Overlay.h"

#include <functional>
#include <memory>
#include <vector>

/** Owns every page and popup shown over one screen: the one place that adds them, lays them
    out, knows which is on top and releases them.

    A closed overlay leaves the screen at once and is released after the current message, so
    an overlay may close itself from inside its own click handler.
*/
class OverlayHost : private juce::AsyncUpdater
{
public:
    explicit OverlayHost (juce::Component& screen);
    ~OverlayHost() override;

    /** Popups are inserted just below this child of the screen; without it they go on top. */
    void keepPopupsBelow (juce::Component& firstPermanentLabel) { popupCeiling = &firstPermanentLabel; }

    /** Shows the overlay over the whole screen, on top of the others. */
    Overlay& push (std::unique_ptr<Overlay>);

    template <typename OverlayType, typename... Args>
    OverlayType& push (Args&&... args)
    {
        return static_cast<OverlayType&> (push (std::make_unique<OverlayType> (std::forward<Args> (args)...)));
    }

    /** Takes the overlay off the screen; it is released after the current message. */
    void pop (Overlay&);

    /** The overlay that takes the keys, or nullptr when the screen itself is uncovered. */
    Overlay* top() const noexcept { return shown.empty() ? nullptr : shown.back().get(); }

    /** The topmost shown overlay of a type, or nullptr. */
    template <typename OverlayType>
    OverlayType* find() const
    {
        for (auto it = shown.rbegin(); it != shown.rend(); ++it)
            if (auto* o = dynamic_cast<OverlayType*> (it->get()))
                return o;
        return nullptr;
    }

    /** Gives every shown overlay the screen's whole area: call from the screen's resized(). */
    void layOut();

    /** Called after an overlay has left the screen. */
    std::function<void()> onClosed;

private:
    void handleAsyncUpdate() override;

    juce::Component& screen;
    juce::Component* popupCeiling = nullptr;
    std::vector<std::unique_ptr<Overlay>> shown;
    std::vector<std::unique_ptr<Overlay>> closed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OverlayHost)
};
