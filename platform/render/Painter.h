#pragma once

#include "platform/render/DamageTracker.h"
#include "platform/render/ImageSurfaces.h"
#include "platform/render/KeyboardLook.h"
#include "platform/render/Look.h"
#include "platform/render/TextLayouts.h"
#include "platform/ui/Rect.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

typedef struct _cairo cairo_t;

namespace platform {
class View;
}

namespace platform::render {

// Paints a view tree onto Cairo: views in order, each with its transform, background, corner
// radius, clipping, group opacity, own content (text, image, control look) and border. Keeps text
// layouts and image surfaces between frames, and remembers what it painted so that a later frame
// can repaint only what changed.
class Painter {
public:
    Painter();
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Paints `root` with its frame's top-left corner at the origin of cr's user space, which is in
    // points (a surface at scale 2 has its device scale set to 2).
    void paint(cairo_t* cr, View& root);
    // Repaints, onto the surface of the last paint of `root`, only the areas whose views changed
    // since; returns those areas in root coordinates (none: nothing changed).
    std::vector<Rect> paintChanges(cairo_t* cr, View& root);

    // Paint the phone's status bar over the top 20 points of the root (a window's look).
    void setShowsStatusBar(bool shows) { showsStatusBar_ = shows; }

    // Show animations at this uptime of the main loop's clock; none shows model values.
    void setPresentationTime(std::optional<double> uptime) { uptime_ = uptime; }

    // Views whose content a host shows with a widget of its own below the painting (the
    // desktop's web pages): each clears its area of what lies under it in the tree, so the
    // widget shows through, and views above it still paint over it.
    using CutOut = std::function<bool(const View&)>;
    void setCutOut(CutOut cutOut) { cutOut_ = std::move(cutOut); }

    const TextLayouts& textLayouts() const { return texts_; }

private:
    void paintTree(cairo_t* cr, View& root);
    void paintView(PaintContext& context, View& view);
    void paintLayer(PaintContext& context, View& view, double alpha);
    bool culled(cairo_t* cr, View& view) const;
    // Adds to the path the parts of a view's box that its opaque subviews leave uncovered;
    // false, adding nothing, where it cannot tell them exactly.
    bool addUncovered(cairo_t* cr, const View& view, const Rect& box) const;
    Look* lookFor(const View& view);
    std::uint64_t signatureOf(const View& view);

    TextLayouts texts_;
    ImageSurfaces images_;
    DamageTracker damage_;
    KeyboardLook keyboard_;
    std::vector<std::unique_ptr<Look>> looks_;
    std::unordered_map<std::type_index, Look*> lookByType_;
    std::unordered_map<const std::type_info*, Look*> lookByRecord_;
    std::optional<double> uptime_;
    CutOut cutOut_;
    bool showsStatusBar_ = false;
    std::string statusBarClock_; // the time the status bar showed at the last paint
};

} // namespace platform::render
