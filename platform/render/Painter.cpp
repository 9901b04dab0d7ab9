#include "platform/render/Painter.h"

#include "platform/render/CellLook.h"
#include "platform/render/ImageLook.h"
#include "platform/render/IndicatorLook.h"
#include "platform/render/LabelLook.h"
#include "platform/render/PickerLook.h"
#include "platform/render/PopupLook.h"
#include "platform/render/ProgressLook.h"
#include "platform/render/Shapes.h"
#include "platform/render/Signature.h"
#include "platform/render/StatusBar.h"
#include "platform/render/TableLook.h"
#include "platform/render/TextFieldLook.h"
#include "platform/render/TextViewLook.h"
#include "platform/render/ToolbarLook.h"
#include "platform/render/ViewGeometry.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/View.h"

#include <cairo.h>
#include <cmath>

namespace platform::render {
namespace {

// Grows a rectangle to whole device pixels, so that a repaint replaces pixels instead of blending
// antialiased clip edges into what was there.
void addPixelAlignedRect(cairo_t* cr, const Rect& rect) {
    double x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();
    toPixels(cr, &x0, &y0);
    toPixels(cr, &x1, &y1);
    x0 = std::floor(x0), y0 = std::floor(y0), x1 = std::ceil(x1), y1 = std::ceil(y1);
    fromPixels(cr, &x0, &y0);
    fromPixels(cr, &x1, &y1);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
}

// Whether a view paints every pixel of its frame opaque with its own background, so that
// nothing under its frame shows.
bool coversItsFrame(const View& view, std::optional<double> uptime) {
    const AffineTransform transform = uptime ? view.presentationTransform(*uptime) : view.transform();
    return isVisible(view, uptime) && viewAlpha(view, uptime) >= 1 && view.backgroundColor().alpha >= 1 &&
           view.cornerRadius() <= 0 && transform.isIdentity();
}

// A rectangle in device pixels: rounded outwards, or inwards to the pixels it fills whole.
cairo_rectangle_int_t pixelsOf(cairo_t* cr, const Rect& rect, bool inwards) {
    double x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();
    toPixels(cr, &x0, &y0);
    toPixels(cr, &x1, &y1);
    const auto low = [inwards](double a, double b) {
        return inwards ? std::ceil(std::min(a, b)) : std::floor(std::min(a, b));
    };
    const auto high = [inwards](double a, double b) {
        return inwards ? std::floor(std::max(a, b)) : std::ceil(std::max(a, b));
    };
    const int left = static_cast<int>(low(x0, x1)), top = static_cast<int>(low(y0, y1));
    return {left, top, std::max(0, static_cast<int>(high(x0, x1)) - left),
            std::max(0, static_cast<int>(high(y0, y1)) - top)};
}

} // namespace

Painter::Painter() {
    looks_.push_back(std::make_unique<LabelLook>());
    looks_.push_back(std::make_unique<ImageLook>());
    looks_.push_back(std::make_unique<TextFieldLook>());
    looks_.push_back(std::make_unique<TextViewLook>());
    looks_.push_back(std::make_unique<TableLook>());
    looks_.push_back(std::make_unique<CellLook>());
    looks_.push_back(std::make_unique<PopupLook>());
    looks_.push_back(std::make_unique<PickerLook>());
    looks_.push_back(std::make_unique<IndicatorLook>());
    looks_.push_back(std::make_unique<ProgressLook>());
    looks_.push_back(std::make_unique<ToolbarLook>());
}

Painter::~Painter() = default;

Look* Painter::lookFor(const View& view) {
    // The keyboard is a plain view, known by identity.
    if (keyboard_.matches(view))
        return &keyboard_;
    // Hashing a type record's address is much cheaper than hashing its name, which the map by
    // type does; that one stays, since one kind can have two records (one per shared object).
    const std::type_info& kind = typeid(view);
    if (auto known = lookByRecord_.find(&kind); known != lookByRecord_.end())
        return known->second;
    const std::type_index type(kind);
    auto it = lookByType_.find(type);
    if (it != lookByType_.end()) {
        lookByRecord_.emplace(&kind, it->second);
        return it->second;
    }
    Look* found = nullptr;
    for (const auto& look : looks_) {
        if (look->matches(view)) {
            found = look.get();
            break;
        }
    }
    lookByType_.emplace(type, found);
    lookByRecord_.emplace(&kind, found);
    return found;
}

std::uint64_t Painter::signatureOf(const View& view) {
    Signature signature;
    const AffineTransform& t = view.transform();
    signature.add(view.bounds())
        .add(t.a)
        .add(t.b)
        .add(t.c)
        .add(t.d)
        .add(t.tx)
        .add(t.ty)
        .add(view.backgroundColor())
        .add(view.borderWidth())
        .add(view.borderColor())
        .add(view.cornerRadius())
        .add(std::uint64_t(view.clipsToBounds()));
    if (Look* look = lookFor(view))
        signature.add(look->signature(view));
    return signature.value();
}

void Painter::paint(cairo_t* cr, View& root) {
    root.layoutIfNeeded();
    paintTree(cr, root);
    damage_.record(root, [this](const View& view) { return signatureOf(view); });
    texts_.prune();
    images_.prune();
}

std::vector<Rect> Painter::paintChanges(cairo_t* cr, View& root) {
    if (damage_.root() != &root) {
        paint(cr, root);
        return {Rect{{0, 0}, root.bounds().size}};
    }
    root.layoutIfNeeded();
    std::vector<Rect> damage = damage_.collect(root, [this](const View& view) { return signatureOf(view); });
    if (showsStatusBar_ && StatusBar::clockText() != statusBarClock_)
        damage.push_back({0, 0, root.bounds().width(), StatusBar::kHeight});
    if (damage.empty())
        return damage;
    cairo_save(cr);
    for (const Rect& area : damage)
        addPixelAlignedRect(cr, area);
    cairo_clip(cr);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_restore(cr);
    paintTree(cr, root);
    cairo_restore(cr);
    return damage;
}

void Painter::paintTree(cairo_t* cr, View& root) {
    PaintContext context{cr, texts_, images_, uptime_};
    cairo_save(cr);
    // The root paints at the origin whatever its own frame says.
    cairo_matrix_t toOrigin;
    viewMatrix(root, uptime_, &toOrigin);
    cairo_matrix_invert(&toOrigin);
    cairo_transform(cr, &toOrigin);
    paintView(context, root);
    cairo_restore(cr);
    // Within the clip of a damaged-region repaint it lands exactly on what was cleared.
    if (showsStatusBar_) {
        statusBarClock_ = StatusBar::clockText();
        StatusBar().paint(cr, root.bounds().width());
    }
}

bool Painter::culled(cairo_t* cr, View& view) const {
    // A view that does not clip may have subviews outside its frame: only leaves and clipping
    // views can be skipped by their own frame.
    if (!view.subviews().empty() && !view.clipsToBounds())
        return false;
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    const Rect frame = uptime_ ? view.presentationFrame(*uptime_) : view.frame();
    return !frame.intersects({x0, y0, x1 - x0, y1 - y0});
}

void Painter::paintView(PaintContext& context, View& view) {
    if (!isVisible(view, uptime_) || culled(context.cr, view))
        return;
    cairo_t* cr = context.cr;
    cairo_save(cr);
    cairo_matrix_t local;
    viewMatrix(view, uptime_, &local);
    cairo_transform(cr, &local);
    const double alpha = viewAlpha(view, uptime_);
    // Opacity applies to the view and its subviews as one picture, as the phone composites.
    const bool group = alpha < 1 && !view.subviews().empty();
    if (group)
        cairo_push_group(cr);
    paintLayer(context, view, group ? 1 : alpha);
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
}

bool Painter::addUncovered(cairo_t* cr, const View& view, const Rect& box) const {
    // Only where the box lies on whole pixels, unturned, can the covered pixels be left out
    // exactly: an edge pixel shared with a subview blends the two.
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    if (matrix.xy != 0 || matrix.yx != 0)
        return false;
    const cairo_rectangle_int_t whole = pixelsOf(cr, box, false), inner = pixelsOf(cr, box, true);
    if (whole.x != inner.x || whole.y != inner.y || whole.width != inner.width ||
        whole.height != inner.height)
        return false;
    cairo_region_t* uncovered = nullptr;
    const Point origin = view.bounds().origin;
    for (const auto& subview : view.subviews()) {
        if (!coversItsFrame(*subview, uptime_) || (cutOut_ && cutOut_(*subview)))
            continue;
        const Rect frame = uptime_ ? subview->presentationFrame(*uptime_) : subview->frame();
        const cairo_rectangle_int_t covered = pixelsOf(cr, frame.offsetBy(-origin.x, -origin.y), true);
        if (covered.width <= 0 || covered.height <= 0)
            continue;
        if (!uncovered)
            uncovered = cairo_region_create_rectangle(&whole);
        cairo_region_subtract_rectangle(uncovered, &covered);
    }
    if (!uncovered)
        return false;
    for (int i = 0, count = cairo_region_num_rectangles(uncovered); i < count; ++i) {
        cairo_rectangle_int_t part;
        cairo_region_get_rectangle(uncovered, i, &part);
        double x0 = part.x, y0 = part.y, x1 = part.x + part.width, y1 = part.y + part.height;
        fromPixels(cr, &x0, &y0);
        fromPixels(cr, &x1, &y1);
        cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    }
    cairo_region_destroy(uncovered);
    return true;
}

void Painter::paintLayer(PaintContext& context, View& view, double alpha) {
    cairo_t* cr = context.cr;
    const Rect box{{0, 0}, view.bounds().size};
    const double radius = view.cornerRadius();
    if (cutOut_ && cutOut_(view)) {
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        addRoundedRect(cr, box, radius);
        cairo_fill(cr);
        cairo_restore(cr);
    } else if (!view.backgroundColor().isClear()) {
        if (radius > 0 || !addUncovered(cr, view, box))
            addRoundedRect(cr, box, radius);
        setColor(cr, view.backgroundColor(), alpha);
        cairo_fill(cr);
    }
    const bool clips = view.clipsToBounds();
    if (clips) {
        cairo_save(cr);
        addRoundedRect(cr, box, radius);
        cairo_clip(cr);
    }
    cairo_save(cr);
    cairo_translate(cr, -view.bounds().x(), -view.bounds().y());
    Look* look = lookFor(view);
    if (look)
        look->paint(context, view, alpha);
    for (const auto& subview : view.subviews())
        paintView(context, *subview);
    if (look)
        look->paintOver(context, view, alpha);
    cairo_restore(cr);
    if (clips)
        cairo_restore(cr);
    // The border lies over the content, as a layer's border does.
    if (view.borderWidth() > 0 && !view.borderColor().isClear())
        strokeInside(cr, box, radius, view.borderWidth(), view.borderColor(), alpha);
}

} // namespace platform::render
