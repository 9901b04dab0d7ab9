#pragma once

#include "platform/render/PaintContext.h"

#include <cstdint>

namespace platform {
class View;
}

namespace platform::render {

// How one kind of view paints what is its own (beyond background, border and subviews, which
// every view shares), and what its look depends on, for finding damage.
class Look {
public:
    virtual ~Look() = default;
    virtual bool matches(const View& view) const = 0;
    // Paints in the view's bounds coordinates with the view's opacity applied.
    virtual void paint(PaintContext& context, View& view, double alpha) = 0;
    // Paints over the subviews (still under the border): separators between a panel's buttons.
    virtual void paintOver(PaintContext& context, View& view, double alpha) {
        (void)context, (void)view, (void)alpha;
    }
    virtual std::uint64_t signature(const View& view) const = 0;
};

} // namespace platform::render
