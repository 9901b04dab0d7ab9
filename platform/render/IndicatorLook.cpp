/*
 * Paints the activity indicator's twelve round-capped spokes around the centre of its bounds, and
 * gives a signature for damage tracking. Both paint and signature get the leading spoke from the
 * indicator's phase through leadingSpoke. So the signature changes only when the lead steps to
 * another spoke, not on every phase change.
 */
#include "platform/render/IndicatorLook.h"

#include "platform/render/Shapes.h"
#include "platform/render/Signature.h"
#include "platform/ui/ActivityIndicatorView.h"

#include <cairo.h>
#include <cmath>

namespace platform::render {
namespace {

constexpr int kSpokes = 12;

int leadingSpoke(const ActivityIndicatorView& indicator) {
    // Phase times twelve, floored and wrapped: phase 0.5 gives spoke 6, and phase 1.0 gives 12,
    // which wraps to 0.
    return static_cast<int>(std::floor(indicator.phase() * kSpokes)) % kSpokes;
}

} // namespace

bool IndicatorLook::matches(const View& view) const {
    return dynamic_cast<const ActivityIndicatorView*>(&view) != nullptr;
}

void IndicatorLook::paint(PaintContext& context, View& view, double alpha) {
    auto& indicator = static_cast<ActivityIndicatorView&>(view);
    // The size is 37 for WhiteLarge and 20 for any other style; the line width and spoke radii
    // scale with it.
    const double size = indicator.style() == ActivityIndicatorStyle::WhiteLarge ? 37 : 20;
    const Rect bounds = indicator.bounds();
    cairo_t* cr = context.cr;
    cairo_save(cr);
    cairo_translate(cr, bounds.midX(), bounds.midY());
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, size * 0.09);
    const int lead = leadingSpoke(indicator);
    for (int i = 0; i < kSpokes; ++i) {
        // Counts how many steps spoke i trails the lead: with lead 3, spoke 1 is 2 behind; with
        // lead 0, spoke 1 is 11 behind.
        const int behind = (lead - i + kSpokes) % kSpokes;
        // Spoke 0 points straight up, and the indexes go clockwise in Cairo's y-down space.
        const double angle = 2 * M_PI * i / kSpokes - M_PI / 2;
        cairo_move_to(cr, std::cos(angle) * size * 0.24, std::sin(angle) * size * 0.24);
        cairo_line_to(cr, std::cos(angle) * size * 0.43, std::sin(angle) * size * 0.43);
        // The lead is at full alpha, fading linearly to a quarter for the spoke 11 behind: 1 -
        // 0.75 * 11 / 11 = 0.25.
        setColor(cr, indicator.color(), alpha * (1 - 0.75 * behind / (kSpokes - 1)));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

std::uint64_t IndicatorLook::signature(const View& view) const {
    const auto& indicator = static_cast<const ActivityIndicatorView&>(view);
    return Signature()
        .add(indicator.color())
        .add(std::uint64_t(indicator.style()))
        .add(std::uint64_t(leadingSpoke(indicator)))
        .value();
}

} // namespace platform::render
