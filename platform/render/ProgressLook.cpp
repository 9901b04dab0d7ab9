/*
 * Paints a progress bar as two fills: the track over the whole bounds, then the progress tint over
 * the done fraction from the left edge. The signature hashes the progress value and both tints,
 * the only inputs besides the bounds.
 */
#include "platform/render/ProgressLook.h"

#include "platform/render/Shapes.h"
#include "platform/render/Signature.h"
#include "platform/ui/ProgressView.h"

namespace platform::render {

bool ProgressLook::matches(const View& view) const {
    return dynamic_cast<const ProgressView*>(&view) != nullptr;
}

void ProgressLook::paint(PaintContext& context, View& view, double alpha) {
    const auto& progress = static_cast<const ProgressView&>(view);
    const Rect bounds = progress.bounds();
    fillRect(context.cr, bounds, progress.trackTintColor(), alpha);
    // The width is the bounds width times the progress: a bar 200 wide at 0.25 fills 50 points.
    fillRect(context.cr, {bounds.x(), bounds.y(), bounds.width() * progress.progress(), bounds.height()},
             progress.progressTintColor(), alpha);
}

std::uint64_t ProgressLook::signature(const View& view) const {
    const auto& progress = static_cast<const ProgressView&>(view);
    return Signature()
        .add(progress.progress())
        .add(progress.trackTintColor())
        .add(progress.progressTintColor())
        .value();
}

} // namespace platform::render
