/*
 * Keeps the shown overlays in stacking order in `shown`, with the last one on top. pop moves an
 * overlay into `closed`, which handleAsyncUpdate empties after the current message. An overlay
 * that closes itself inside its own click is therefore not destroyed while its handler is still
 * running.
 */
#include "ui/OverlayHost.h"

OverlayHost::OverlayHost (juce::Component& screenToCover)
    : screen (screenToCover)
{
}

OverlayHost::~OverlayHost()
{
    cancelPendingUpdate();
    for (auto& overlay : shown)
    {
        screen.removeChildComponent (overlay.get());
        overlay->host = nullptr;
    }
}

Overlay& OverlayHost::push (std::unique_ptr<Overlay> overlay)
{
    jassert (overlay != nullptr);
    auto& o = *overlay;
    o.host = this;
    o.setBounds (screen.getLocalBounds());

    // Inserting at the ceiling's child index puts a popup just below that label, while -1 appends
    // on top, which is where pages always go.
    const auto ceiling = popupCeiling != nullptr ? screen.getIndexOfChildComponent (popupCeiling) : -1;
    screen.addChildComponent (o, o.layer == Overlay::Layer::popup ? ceiling : -1);
    o.setVisible (true);

    shown.push_back (std::move (overlay));
    return o;
}

void OverlayHost::pop (Overlay& overlay)
{
    for (auto it = shown.begin(); it != shown.end(); ++it)
    {
        if (it->get() != &overlay)
            continue;

        screen.removeChildComponent (&overlay);
        overlay.host = nullptr;
        // Ownership moves to `closed` before the slot is erased, and onClosed runs after removal,
        // so top() already reflects the close.
        closed.push_back (std::move (*it));
        shown.erase (it);
        triggerAsyncUpdate();
        if (onClosed != nullptr)
            onClosed();
        return;
    }
}

void OverlayHost::layOut()
{
    for (auto& overlay : shown)
        overlay->setBounds (screen.getLocalBounds());
}

void OverlayHost::handleAsyncUpdate()
{
    closed.clear();
}
