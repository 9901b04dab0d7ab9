/*
 * Draws an image view's picture into its bounds according to its content mode. placement works out
 * the target rectangle, scaled for the fill and aspect modes and anchored at a side, corner or
 * centre for the others. paintImage then draws the image's cached cairo surface into that
 * rectangle under a matching transform and clip. The signature covers the displayed image by
 * address and the content mode, the inputs paint reads besides the bounds.
 */
#include "platform/render/ImageLook.h"

#include "platform/render/ImageSurfaces.h"
#include "platform/render/Signature.h"
#include "platform/ui/ImageView.h"

#include <algorithm>
#include <cairo.h>

namespace platform::render {
namespace {

// Horizontal and vertical anchors (0 start, 0.5 middle, 1 end) of the modes that keep the size.
struct Anchor {
    double x, y;
};

// Any mode not listed here, including both aspect modes, is centred on both axes.
Anchor anchorFor(ContentMode mode) {
    switch (mode) {
    case ContentMode::Top:
        return {0.5, 0};
    case ContentMode::Bottom:
        return {0.5, 1};
    case ContentMode::Left:
        return {0, 0.5};
    case ContentMode::Right:
        return {1, 0.5};
    case ContentMode::TopLeft:
        return {0, 0};
    case ContentMode::TopRight:
        return {1, 0};
    case ContentMode::BottomLeft:
        return {0, 1};
    case ContentMode::BottomRight:
        return {1, 1};
    default:
        return {0.5, 0.5};
    }
}

} // namespace

bool ImageLook::matches(const View& view) const {
    return dynamic_cast<const ImageView*>(&view) != nullptr;
}

Rect ImageLook::placement(Size size, const Rect& box, ContentMode mode) {
    // These modes stretch to the box, and so does an image with no size, which has no aspect to
    // keep.
    if (mode == ContentMode::ScaleToFill || mode == ContentMode::Redraw || size.width <= 0 ||
        size.height <= 0)
        return box;
    if (mode == ContentMode::ScaleAspectFit || mode == ContentMode::ScaleAspectFill) {
        const double sx = box.width() / size.width, sy = box.height() / size.height;
        // Fit takes the smaller factor so the whole image shows, and Fill the larger so the box is
        // covered. A 200x100 image in a 100x100 box gets 0.5 (100x50) for Fit and 1 (200x100) for
        // Fill.
        const double k = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        size = {size.width * k, size.height * k};
    }
    const Anchor anchor = anchorFor(mode);
    // The leftover space is split by the anchor. The 100x50 Fit image above sits 25 below the
    // box's top; for Fill the leftover is negative, which centres the overflow.
    return {box.x() + (box.width() - size.width) * anchor.x,
            box.y() + (box.height() - size.height) * anchor.y, size.width, size.height};
}

void ImageLook::paintImage(PaintContext& context, const std::shared_ptr<Image>& image, const Rect& box,
                           ContentMode mode, double alpha) {
    cairo_surface_t* surface = context.images.surfaceFor(image);
    // An image with no pixels or no pixel size has no surface and draws nothing.
    if (!surface)
        return;
    const Size size = image->size();
    const Rect place = placement(size, box, mode);
    if (place.width() <= 0 || place.height() <= 0)
        return;
    cairo_t* cr = context.cr;
    cairo_save(cr);
    cairo_translate(cr, place.x(), place.y());
    // At natural size the pixels map one to one, so the fast filter is enough; a scaled image gets
    // the smoother one.
    const bool natural = place.width() == size.width && place.height() == size.height;
    if (!natural)
        cairo_scale(cr, place.width() / size.width, place.height() / size.height);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), natural ? CAIRO_FILTER_FAST : CAIRO_FILTER_GOOD);
    // A scaled picture keeps hard edges: the filter reads the edge pixels past the border, not
    // transparency, which would fade the last rows and columns into what lies beneath.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    // The clip is in image units after the scale, so it matches place and keeps the padded
    // extension from spilling past the picture.
    cairo_rectangle(cr, 0, 0, size.width, size.height);
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

void ImageLook::paint(PaintContext& context, View& view, double alpha) {
    auto& imageView = static_cast<ImageView&>(view);
    paintImage(context, imageView.displayedImage(), imageView.bounds(), imageView.contentMode(), alpha);
}

std::uint64_t ImageLook::signature(const View& view) const {
    const auto& imageView = static_cast<const ImageView&>(view);
    // By address only, so the same Image object with changed pixels keeps the same signature.
    return Signature()
        .add(static_cast<const void*>(imageView.displayedImage().get()))
        .add(std::uint64_t(imageView.contentMode()))
        .value();
}

} // namespace platform::render
