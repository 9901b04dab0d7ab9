#pragma once

#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <memory>

// The overlays' class-level hide: a covered scroll view scrolls again, and every direct
// subview of the overlay's class leaves the view (deeper ones stay).
template <class Overlay> void removeOverlays(const std::shared_ptr<platform::View>& view) {
    if (!view) {
        return;
    }
    if (auto scroll = std::dynamic_pointer_cast<platform::ScrollView>(view)) {
        scroll->setScrollEnabled(true);
    }
    const auto subviews = view->subviews();
    for (const auto& subview : subviews) {
        if (std::dynamic_pointer_cast<Overlay>(subview)) {
            subview->removeFromSuperview();
        }
    }
}
