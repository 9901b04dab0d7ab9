#pragma once

#include "platform/render/Look.h"
#include "platform/ui/Rect.h"
#include "platform/ui/View.h"

#include <memory>

namespace platform {
class Image;
}

namespace platform::render {

// An image view's current picture, placed by its content mode.
class ImageLook : public Look {
public:
    bool matches(const View& view) const override;
    void paint(PaintContext& context, View& view, double alpha) override;
    std::uint64_t signature(const View& view) const override;

    // Where an image of `size` goes in `box` for a content mode.
    static Rect placement(Size size, const Rect& box, ContentMode mode);
    static void paintImage(PaintContext& context, const std::shared_ptr<Image>& image, const Rect& box,
                           ContentMode mode, double alpha);
};

} // namespace platform::render
