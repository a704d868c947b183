/*
 * close() hides a popup first, then lets the host pop it; with no host, a page leaves its parent.
 */
#include "ui/Overlay.h"

#include "ui/OverlayHost.h"

Overlay::~Overlay() = default;

void Overlay::close()
{
    if (layer == Layer::popup)
        setVisible (false);

    if (host != nullptr)
        host->pop (*this);
    else if (auto* parent = getParentComponent(); parent != nullptr && layer == Layer::page)
        parent->removeChildComponent (this);
}
