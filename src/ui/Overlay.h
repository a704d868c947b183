#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class OverlayHost;

/** A page or popup that lies over the whole of a screen while it is shown.

    Its host adds it, lays it out, sends it the keys while it is on top and releases it once
    it has closed. An overlay closes itself with close(), which is safe inside its own click.
*/
class Overlay : public juce::Component
{
public:
    /** Popups sit below the screen's permanent labels (the update notice and the version);
        pages lie over everything. */
    enum class Layer
    {
        popup,
        page
    };

    explicit Overlay (Layer layerToUse = Layer::popup)
        : layer (layerToUse)
    {}
    ~Overlay() override;

    const Layer layer;

    /** Leaves the screen now; the host releases the object after the current message. Without
        a host a popup only hides and a page leaves its parent. */
    void close();

    /** The button ENTER presses while this overlay is on top, if any. */
    virtual juce::Button* buttonForEnter() { return nullptr; }
    /** The button ESC presses while this overlay is on top, if any. */
    virtual juce::Button* buttonForEscape() { return nullptr; }
    /** LEFT (−1) and RIGHT (+1); returns whether the overlay used the key. */
    virtual bool scrollSideways (int /*direction*/) { return false; }

private:
    friend class OverlayHost;
    OverlayHost* host = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Overlay)
};
