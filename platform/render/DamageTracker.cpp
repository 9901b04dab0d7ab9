/*
 * Walks a view tree in root coordinates, composing each view's matrix with its ancestors' and
 * narrowing the clip wherever a view clips to its bounds. It keeps one record per view holding its
 * visible box and look signature. record rebuilds the records without reporting anything. collect
 * compares each view with its record, returns the rectangles that need repainting and leaves the
 * records describing the current tree. records_ is keyed by raw pointer; the weak pointer in each
 * record tells a view at a reused address apart from the one recorded.
 */
#include "platform/render/DamageTracker.h"

#include "platform/render/Signature.h"
#include "platform/render/ViewGeometry.h"
#include "platform/ui/View.h"

namespace platform::render {
namespace {

// Holds references to the caller's callbacks, so it must not outlive one walk.
struct Walker {
    const DamageTracker::SignatureOf& signatureOf;
    const std::function<void(View&, const Rect&, std::uint64_t)>& visit;

    void walk(View& view, const cairo_matrix_t& parent, const Rect& clip, double opacity) {
        // A hidden view and its whole subtree are skipped, so they leave no record and collect
        // treats them as gone.
        if (!isVisible(view, std::nullopt))
            return;
        cairo_matrix_t local;
        viewMatrix(view, std::nullopt, &local);
        // The view's own transform is applied first, then its ancestors'.
        cairo_matrix_multiply(&local, &local, &parent);
        const Size size = view.bounds().size;
        // The box is the axis-aligned bounds of the transformed rectangle, so a rotated view
        // claims more area than it covers.
        const Rect area = transformedBox(local, {0, 0, size.width, size.height});
        opacity *= view.alpha();
        // What the ancestors' opacity does to a view is part of its look.
        visit(view, area.intersection(clip), Signature().add(signatureOf(view)).add(opacity).value());
        // A view that does not clip passes its parent's clip to its subviews, so their boxes can
        // reach past it.
        const Rect inner = view.clipsToBounds() ? area.intersection(clip) : clip;
        cairo_matrix_t content;
        // Subviews are placed in the view's bounds coordinates, so the bounds origin is undone
        // before the view's own matrix.
        cairo_matrix_init_translate(&content, -view.bounds().x(), -view.bounds().y());
        cairo_matrix_multiply(&content, &content, &local);
        for (const auto& subview : view.subviews())
            walk(*subview, content, inner, opacity);
    }
};

} // namespace

void DamageTracker::walk(View& root, const SignatureOf& signatureOf, const Visit& visit) {
    // The root's own place does not count: it is painted at the origin.
    cairo_matrix_t toOrigin;
    // Inverting the root's own matrix cancels it, so the root's box starts at the origin.
    viewMatrix(root, std::nullopt, &toOrigin);
    cairo_matrix_invert(&toOrigin);
    // A clip this large acts as no clip at all.
    const Rect everywhere{-1e9, -1e9, 2e9, 2e9};
    Walker{signatureOf, visit}.walk(root, toOrigin, everywhere, 1);
}

void DamageTracker::record(View& root, const SignatureOf& signatureOf) {
    root_ = &root;
    // Entries are updated in place: a full paint every frame allocates nothing here.
    for (auto& [view, record] : records_)
        record.seen = false;
    walk(root, signatureOf, [this](View& view, const Rect& area, std::uint64_t signature) {
        Record& record = records_[&view];
        // The weak pointer is replaced only when the address now holds a different view from the
        // one recorded.
        if (record.view.lock().get() != &view)
            record.view = view.weak_from_this();
        record.area = area;
        record.signature = signature;
        record.seen = true;
    });
    // Records this walk did not reach belong to removed or hidden views and are dropped.
    std::erase_if(records_, [](const auto& entry) { return !entry.second.seen; });
}

std::vector<Rect> DamageTracker::collect(View& root, const SignatureOf& signatureOf) {
    std::vector<Rect> damage;
    auto add = [&damage](const Rect& area) {
        // Empty areas, such as a view clipped away entirely, are not reported.
        if (!area.isEmpty())
            damage.push_back(area);
    };
    for (auto& [view, record] : records_)
        record.seen = false;
    walk(root, signatureOf, [&](View& view, const Rect& area, std::uint64_t signature) {
        // try_emplace tells a view seen for the first time from one already recorded.
        auto [it, added] = records_.try_emplace(&view);
        Record& record = it->second;
        // A record whose weak pointer no longer leads to this view belonged to an earlier view at
        // the same address, so it counts as changed.
        const bool same = !added && record.view.lock().get() == &view;
        if (added) {
            add(area);
        } else if (!same || !(record.area == area) || record.signature != signature) {
            add(record.area);
            add(area);
        }
        record = Record{view.weak_from_this(), area, signature, true};
    });
    for (auto it = records_.begin(); it != records_.end();) {
        if (!it->second.seen) {
            // A view missing from this walk damages the place it last occupied.
            add(it->second.area);
            it = records_.erase(it);
        } else {
            ++it;
        }
    }
    return damage;
}

} // namespace platform::render
