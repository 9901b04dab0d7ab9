/*
 * Holds view geometry, the view tree, hit testing, coordinate conversion and the layout and
 * display bookkeeping. A view stores its bounds and centre, and its frame is derived from them and
 * the transform. Setters that change something call setNeedsDisplay, which bumps one shared
 * counter and calls one shared observer. Inside an Animation context, setters also record the old
 * value as a track, which the presentation getters interpolate toward the current value. Children
 * are held strongly and the parent weakly. attach does every insertion and move, and calls the
 * move and window hooks. Layout is coalesced into one task posted to the main run loop.
 */
#include "platform/ui/View.h"

#include "platform/core/Check.h"
#include "platform/core/Number.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace platform {

namespace {

// Bumped by every setNeedsDisplay. A reader compares two readings of displayGeneration() to tell
// whether anything changed in between.
std::uint64_t generation = 0;
// A function-local static, so it exists on first use whatever the order of static initialisation.
std::function<void()>& displayObserver() {
    static std::function<void()> observer;
    return observer;
}

// Linear: t = 0 gives from and t = 1 gives to. From 10 to 30 at t = 0.25 gives 15.
template <class T> T mix(const T& from, const T& to, double t) {
    return from + (to - from) * t;
}

Rect mix(const Rect& a, const Rect& b, double t) {
    return {mix(a.x(), b.x(), t), mix(a.y(), b.y(), t), mix(a.width(), b.width(), t),
            mix(a.height(), b.height(), t)};
}

// Each of the six coefficients moves in a straight line, rather than as a rotation at constant
// scale.
AffineTransform mix(const AffineTransform& a, const AffineTransform& b, double t) {
    return {mix(a.a, b.a, t), mix(a.b, b.b, t),   mix(a.c, b.c, t),
            mix(a.d, b.d, t), mix(a.tx, b.tx, t), mix(a.ty, b.ty, t)};
}

// Atomic: a view may be let go on a host's thread (a web view's last reference).
std::atomic<long> liveViews{0};

} // namespace

// Relaxed ordering: only the count matters, and no other memory is ordered with it.
long View::liveCount() {
    return liveViews.load(std::memory_order_relaxed);
}

std::shared_ptr<View> View::make(Rect frame) {
    return std::make_shared<View>(frame);
}

// The bounds origin starts at zero. A frame (10, 20, 100, 50) gives bounds 100×50 and centre (60,
// 45).
View::View(Rect frame) {
    Rect r = frame.standardized();
    bounds_ = {0, 0, r.width(), r.height()};
    center_ = r.center();
    liveViews.fetch_add(1, std::memory_order_relaxed);
}

View::~View() {
    liveViews.fetch_sub(1, std::memory_order_relaxed);
    // Children that are still held elsewhere report no superview from here on.
    for (auto& subview : subviews_) {
        subview->superview_.reset();
    }
}

// Geometry

Rect View::frame() const {
    // A bounds-sized rectangle centred on the origin is transformed and then moved to the centre.
    // Bounds 100×50 with centre (60, 45) gives (10, 20, 100, 50). The bounds origin plays no part.
    Rect local{-bounds_.width() / 2, -bounds_.height() / 2, bounds_.width(), bounds_.height()};
    if (transform_.isIdentity()) {
        return local.offsetBy(center_.x, center_.y);
    }
    return transform_.apply(local).offsetBy(center_.x, center_.y);
}

void View::trackFrame(const Rect& from) {
    // Outside an animation, no track is recorded, and an earlier track stays until its time runs
    // out.
    if (const Animation::Context* context = Animation::current()) {
        frameTrack_ = Track<Rect>{from, *context};
    }
}

void View::setFrame(Rect frame) {
    Rect before = this->frame();
    // Inside an animation, even an unchanged frame passes, so the track restarts from the current
    // frame.
    if (frame.standardized() == before && !Animation::current()) {
        return;
    }
    Rect r = frame.standardized();
    Size oldSize = bounds_.size;
    center_ = r.center();
    // Under a non-identity transform only the centre moves and the bounds size is kept.
    if (transform_.isIdentity()) {
        bounds_.size = r.size;
    }
    trackFrame(before);
    setNeedsDisplay();
    // boundsSizeDidChange runs only on a real size change, never on a move alone.
    if (!(oldSize == bounds_.size)) {
        boundsSizeDidChange();
    }
}

void View::setBounds(Rect bounds) {
    Rect before = frame();
    if (bounds.standardized() == bounds_ && !Animation::current()) {
        return;
    }
    Rect r = bounds.standardized();
    // A change of origin alone, such as a scroll offset, does not count as a resize.
    bool resized = !(r.size == bounds_.size);
    bounds_ = r;
    trackFrame(before);
    setNeedsDisplay();
    if (resized) {
        boundsSizeDidChange();
    }
}

void View::setCenter(Point center) {
    Rect before = frame();
    if (center == center_ && !Animation::current()) {
        return;
    }
    center_ = center;
    trackFrame(before);
    setNeedsDisplay();
}

void View::setTransform(const AffineTransform& transform) {
    if (transform == transform_ && !Animation::current()) {
        return;
    }
    if (const Animation::Context* context = Animation::current()) {
        transformTrack_ = Track<AffineTransform>{transform_, *context};
    }
    transform_ = transform;
    setNeedsDisplay();
}

// Look

void View::setHidden(bool hidden) {
    if (hidden_ == hidden) {
        return;
    }
    hidden_ = hidden;
    // Hiding a view that is, or contains, the first responder asks that responder to resign. The
    // result is not checked.
    if (hidden && Responder::current()) {
        auto* responder = dynamic_cast<View*>(Responder::current());
        if (responder && (responder == this || responder->isDescendantOf(this))) {
            responder->resignFirstResponder();
        }
    }
    setNeedsDisplay();
}

void View::setAlpha(double alpha) {
    // Compared after clamping, so setting 1.5 while alpha is already 1 returns early.
    if (std::clamp(alpha, 0.0, 1.0) == alpha_ && !Animation::current()) {
        return;
    }
    if (const Animation::Context* context = Animation::current()) {
        alphaTrack_ = Track<double>{alpha_, *context};
    }
    alpha_ = std::clamp(alpha, 0.0, 1.0);
    setNeedsDisplay();
}

void View::setBackgroundColor(const Color& color) {
    if (color == backgroundColor_) {
        return;
    }
    backgroundColor_ = color;
    setNeedsDisplay();
}

void View::setClipsToBounds(bool clips) {
    if (clips == clipsToBounds_) {
        return;
    }
    clipsToBounds_ = clips;
    setNeedsDisplay();
}

void View::setBorderWidth(double width) {
    if (std::max(width, 0.0) == borderWidth_) {
        return;
    }
    borderWidth_ = std::max(width, 0.0);
    setNeedsDisplay();
}

void View::setBorderColor(const Color& color) {
    if (color == borderColor_) {
        return;
    }
    borderColor_ = color;
    setNeedsDisplay();
}

void View::setCornerRadius(double radius) {
    if (std::max(radius, 0.0) == cornerRadius_) {
        return;
    }
    cornerRadius_ = std::max(radius, 0.0);
    setNeedsDisplay();
}

void View::setContentMode(ContentMode mode) {
    if (mode == contentMode_) {
        return;
    }
    contentMode_ = mode;
    setNeedsDisplay();
}

// Tree

std::shared_ptr<View> View::viewWithTag(int tag) {
    // Depth-first search, this view before its subviews and subviews in order. The first match
    // wins.
    if (tag_ == tag) {
        return shared_from_this();
    }
    for (const auto& subview : subviews_) {
        if (auto found = subview->viewWithTag(tag)) {
            return found;
        }
    }
    return nullptr;
}

void View::addSubview(const std::shared_ptr<View>& view) {
    attach(view, subviews_.size());
}

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) {
    attach(view, index);
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    // A sibling that is not a child puts the view on top.
    if (it == subviews_.end()) {
        addSubview(view);
        return;
    }
    std::size_t index = static_cast<std::size_t>(it - subviews_.begin());
    if (view && view->superview().get() == this) {
        auto own = std::find(subviews_.begin(), subviews_.end(), view);
        // Removing the view from an earlier slot shifts the sibling down by one. Example: with [A,
        // V, B], putting V below B gives index 1, and attach turns [A, B] back into [A, V, B].
        if (own - subviews_.begin() < it - subviews_.begin()) {
            --index;
        }
    }
    attach(view, index);
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (it == subviews_.end()) {
        addSubview(view);
        return;
    }
    std::size_t index = static_cast<std::size_t>(it - subviews_.begin()) + 1;
    if (view && view->superview().get() == this) {
        auto own = std::find(subviews_.begin(), subviews_.end(), view);
        // Example: with [V, A, B], putting V above A starts at index 2 and drops to 1. After
        // removal, [A, B] becomes [A, V, B].
        if (own < it) {
            --index;
        }
    }
    attach(view, index);
}

void View::attach(const std::shared_ptr<View>& view, std::size_t index) {
    // Refuses null, the view itself and any ancestor, since each of these would make a cycle in
    // the tree.
    if (!view || view.get() == this || isDescendantOf(view.get())) {
        return;
    }
    bool sameParent = view->superview().get() == this;
    // Read before detaching, to tell later whether the subtree changed windows.
    Window* oldWindow = view->window();
    // A reorder within the same parent calls no move or window hooks.
    if (sameParent) {
        subviews_.erase(std::find(subviews_.begin(), subviews_.end(), view));
    } else {
        view->willMoveToSuperview(this);
        view->detachFromSuperview();
    }
    // An out-of-range index appends.
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    view->superview_ = weak_from_this();
    setNeedsDisplay();
    if (!sameParent) {
        view->didMoveToSuperview();
        didAddSubview(*view);
        if (oldWindow != view->window()) {
            view->notifyWindowChange();
        }
    }
}

// Acts only on this view's own subviews and reorders them through attach.
void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
    if (view && view->superview().get() == this) {
        attach(view, subviews_.size());
    }
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
    if (view && view->superview().get() == this) {
        attach(view, 0);
    }
}

// Calls no move or window hooks itself; the callers do.
void View::detachFromSuperview() {
    auto parent = superview();
    if (!parent) {
        return;
    }
    parent->willRemoveSubview(*this);
    auto& siblings = parent->subviews_;
    auto self =
        std::find_if(siblings.begin(), siblings.end(), [this](const auto& v) { return v.get() == this; });
    // Keep ourselves alive while the caller still runs on us.
    std::shared_ptr<View> keep = self != siblings.end() ? *self : nullptr;
    if (self != siblings.end()) {
        siblings.erase(self);
    }
    superview_.reset();
    parent->setNeedsDisplay();
}

void View::removeFromSuperview() {
    auto parent = superview();
    if (!parent) {
        return;
    }
    // Needs the view to be owned by a shared_ptr. Resigning the responder comes first, while the
    // view is still in the tree.
    auto keep = shared_from_this();
    if (auto* responder = dynamic_cast<View*>(Responder::current());
        responder && (responder == this || responder->isDescendantOf(this))) {
        responder->resignFirstResponder();
    }
    // Read before detaching, because afterwards the view is a root and has no window.
    bool hadWindow = window() != nullptr;
    willMoveToSuperview(nullptr);
    detachFromSuperview();
    didMoveToSuperview();
    if (hadWindow) {
        notifyWindowChange();
    }
}

void View::notifyWindowChange() {
    // Every view in the subtree, this one first, gets didMoveToWindow.
    visit([](View& view) { view.didMoveToWindow(); });
}

bool View::isDescendantOf(const View* ancestor) const {
    // Strict: a view is not its own descendant.
    if (!ancestor) {
        return false;
    }
    for (auto parent = superview(); parent; parent = parent->superview()) {
        if (parent.get() == ancestor) {
            return true;
        }
    }
    return false;
}

Window* View::window() const {
    const View* top = this;
    for (auto parent = superview(); parent; parent = parent->superview()) {
        top = parent.get();
    }
    // Null when the root is not a Window. A Window with no superview returns itself.
    return dynamic_cast<Window*>(const_cast<View*>(top));
}

void View::visit(const std::function<void(View&)>& visitor) {
    auto keep = shared_from_this();
    visitor(*this);
    // Iterates over a copy, so the visitor may add or remove children. Children removed during the
    // walk are still visited.
    auto children = subviews_;
    for (const auto& child : children) {
        child->visit(visitor);
    }
}

// Input

std::shared_ptr<View> View::hitTest(Point point) {
    // The point is in this view's bounds coordinates. A view that fails these tests hides its
    // whole subtree, even children drawn outside its bounds.
    if (hidden_ || alpha_ < 0.01 || !userInteractionEnabled_ || !pointInside(point)) {
        return nullptr;
    }
    auto children = subviews_;
    // The last subview, which is in front, is tried first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (auto hit = (*it)->hitTest((*it)->pointFromSuperview(point))) {
            return hit;
        }
    }
    return shared_from_this();
}

bool View::pointInside(Point point) const {
    // The bounds include the origin, so a scrolled view tests against its scrolled rectangle.
    return bounds_.contains(point);
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    // A recognizer already on this view is ignored. One on another view moves here.
    if (!recognizer ||
        std::find(recognizers_.begin(), recognizers_.end(), recognizer) != recognizers_.end()) {
        return;
    }
    if (auto old = recognizer->view()) {
        old->removeGestureRecognizer(recognizer);
    }
    recognizers_.push_back(recognizer);
    recognizer->setView(weak_from_this());
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    auto it = std::find(recognizers_.begin(), recognizers_.end(), recognizer);
    if (it != recognizers_.end()) {
        (*it)->setView({});
        recognizers_.erase(it);
    }
}

bool View::endEditing() {
    auto* responder = dynamic_cast<View*>(Responder::current());
    // True when no first responder is in this subtree. Otherwise the responder's own answer
    // decides.
    if (!responder || !(responder == this || responder->isDescendantOf(this))) {
        return true;
    }
    return responder->resignFirstResponder();
}

bool View::gestureRecognizerShouldBegin(GestureRecognizer&) {
    return true;
}

Responder* View::nextResponder() const {
    // A live controller comes before the superview.
    if (auto controller = controller_.lock()) {
        return controller.get();
    }
    return superview().get();
}

// Coordinates

Point View::pointToSuperview(Point p) const {
    // Bounds (0, 0, 100, 50) with centre (60, 45) maps (0, 0) to (10, 20). With the bounds origin
    // at (0, 30), the point (0, 30) maps to (10, 20), so content at the offset shows at the top.
    Point local{p.x - bounds_.midX(), p.y - bounds_.midY()};
    Point moved = transform_.isIdentity() ? local : transform_.apply(local);
    return {moved.x + center_.x, moved.y + center_.y};
}

Point View::pointFromSuperview(Point p) const {
    Point local{p.x - center_.x, p.y - center_.y};
    // The inverse of pointToSuperview.
    Point unmoved = transform_.isIdentity() ? local : transform_.inverted().apply(local);
    return {unmoved.x + bounds_.midX(), unmoved.y + bounds_.midY()};
}

Point View::convertPointToWindow(Point point) const {
    const View* view = this;
    // The root never applies its own centre or transform.
    for (auto parent = superview(); parent; parent = parent->superview()) {
        point = view->pointToSuperview(point);
        view = parent.get();
    }
    return point;
}

Point View::convertPointFromWindow(Point point) const {
    std::vector<const View*> chain{this};
    for (auto parent = superview(); parent; parent = parent->superview()) {
        chain.push_back(parent.get());
    }
    // The root's own coordinates are window coordinates.
    for (auto it = chain.rbegin() + 1; it < chain.rend(); ++it) {
        point = (*it)->pointFromSuperview(point);
    }
    return point;
}

Point View::convertPoint(Point point, const View* to) const {
    Point inWindow = convertPointToWindow(point);
    // A null target means window coordinates.
    return to ? to->convertPointFromWindow(inWindow) : inWindow;
}

Point View::convertPointFrom(Point point, const View* from) const {
    Point inWindow = from ? from->convertPointToWindow(point) : point;
    return convertPointFromWindow(inWindow);
}

Rect View::convertRect(const Rect& rect, const View* to) const {
    Rect r = rect.standardized();
    // Only the origin and the far corner are converted. Under a rotation or skew, the result is
    // the rectangle those two points span.
    Point a = convertPoint(r.origin, to);
    Point b = convertPoint({r.maxX(), r.maxY()}, to);
    return Rect{a, Size{b.x - a.x, b.y - a.y}}.standardized();
}

Rect View::convertRectFrom(const Rect& rect, const View* from) const {
    Rect r = rect.standardized();
    Point a = convertPointFrom(r.origin, from);
    Point b = convertPointFrom({r.maxX(), r.maxY()}, from);
    return Rect{a, Size{b.x - a.x, b.y - a.y}}.standardized();
}

// Layout

void View::setNeedsLayout() {
    // Calls made before the run loop turns post only one task. Holding the view weakly skips views
    // released before the task runs.
    needsLayout_ = true;
    if (layoutPosted_) {
        return;
    }
    layoutPosted_ = true;
    RunLoop::main().post([weak = weak_from_this()] {
        if (auto view = weak.lock()) {
            // Cleared before layout runs, so a layoutSubviews that asks again posts a fresh task.
            view->layoutPosted_ = false;
            view->layoutIfNeeded();
        }
    });
}

void View::layoutIfNeeded() {
    auto keep = shared_from_this();
    if (needsLayout_) {
        // Cleared before layoutSubviews, for the same reason. Children are always visited, whether
        // or not this view needed layout.
        needsLayout_ = false;
        layoutSubviews();
    }
    auto children = subviews_;
    for (const auto& child : children) {
        child->layoutIfNeeded();
    }
}

void View::sizeToFit() {
    Rect f = frame();
    // Keeps the origin and asks for a size that fits the current one.
    f.size = sizeThatFits(f.size);
    setFrame(f);
}

// Display

void View::setNeedsDisplay() {
    // Every change in any view bumps one counter and calls the observer synchronously, once per
    // call.
    PLATFORM_CHECK(isMainThread(), "views are changed on the main thread only");
    ++generation;
    if (auto& observer = displayObserver()) {
        observer();
    }
}

std::uint64_t View::displayGeneration() {
    return generation;
}

void View::setDisplayObserver(std::function<void()> observer) {
    displayObserver() = std::move(observer);
}

Rect View::presentationFrame(double uptime) const {
    // With no track, or after the track's end, the model value applies.
    if (!frameTrack_ || uptime >= frameTrack_->context.begin + frameTrack_->context.duration) {
        return frame();
    }
    // The end point is the current model value, so a change during the animation retargets it.
    // From x = 0 to 100 at progress 0.3 gives 30.
    return mix(frameTrack_->from, frame(), Animation::progress(frameTrack_->context, uptime));
}

double View::presentationAlpha(double uptime) const {
    if (!alphaTrack_ || uptime >= alphaTrack_->context.begin + alphaTrack_->context.duration) {
        return alpha_;
    }
    return mix(alphaTrack_->from, alpha_, Animation::progress(alphaTrack_->context, uptime));
}

AffineTransform View::presentationTransform(double uptime) const {
    if (!transformTrack_ || uptime >= transformTrack_->context.begin + transformTrack_->context.duration) {
        return transform_;
    }
    return mix(transformTrack_->from, transform_, Animation::progress(transformTrack_->context, uptime));
}

// Description

std::string View::className() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // Demangling allocates the result with malloc, hence the free below. When demangling fails,
    // the mangled name is kept.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    // Only the leading prefix is dropped: platform::TextView becomes TextView.
    if (name.rfind("platform::", 0) == 0) {
        name.erase(0, 10);
    }
    return name;
}

std::string View::debugDescription() const {
    std::string line = className() + " " + frame().description();
    // Each part is added only when it differs from its default. The text is quoted but not
    // escaped.
    if (tag_ != 0) {
        line += " tag=" + std::to_string(tag_);
    }
    if (hidden_) {
        line += " hidden";
    }
    if (alpha_ < 1) {
        line += Number::format(" alpha=%g", alpha_);
    }
    if (bounds_.origin.x != 0 || bounds_.origin.y != 0) {
        line += Number::format(" offset=(%g, %g)", bounds_.origin.x, bounds_.origin.y);
    }
    std::string text = displayedText();
    if (!text.empty()) {
        line += " \"" + text + "\"";
    }
    return line;
}

} // namespace platform
