#pragma once

#include "platform/ui/AffineTransform.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Color.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Responder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class GestureRecognizer;
class ViewController;
class Window;

enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight
};

// A rectangle on screen with subviews. Headless: it holds what a painter needs (geometry,
// colours, border, corner radius, transform, clipping, alpha) and tells a host that
// something changed through the display generation and observer.
class View : public Responder, public std::enable_shared_from_this<View> {
public:
    static std::shared_ptr<View> make(Rect frame = {});
    explicit View(Rect frame = {});
    ~View() override;
    // Views constructed and not yet destroyed, in the whole process: a leak shows as growth.
    static long liveCount();

    // Geometry. A negative width or height is tolerated and stored standardised.
    Rect frame() const;
    void setFrame(Rect frame);
    Rect bounds() const { return bounds_; }
    void setBounds(Rect bounds);
    Point center() const { return center_; }
    void setCenter(Point center);
    const AffineTransform& transform() const { return transform_; }
    void setTransform(const AffineTransform& transform);

    // Look.
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    const Color& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const Color& color);
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool clips);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width);
    const Color& borderColor() const { return borderColor_; }
    void setBorderColor(const Color& color);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode);

    // Identity and tree.
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // Self first, then depth-first through subviews in order; null when absent.
    std::shared_ptr<View> viewWithTag(int tag);
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    void removeFromSuperview();
    bool isDescendantOf(const View* ancestor) const;
    // The window the view is in, null when it is in none.
    Window* window() const;

    // Input.
    // Lets go of the keyboard focus if this view or one inside it holds it.
    bool endEditing();
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool exclusive) { exclusiveTouch_ = exclusive; }
    // Skips hidden views, views below alpha 0.01 and views without interaction; later
    // subviews are asked first. `point` is in this view's coordinates.
    virtual std::shared_ptr<View> hitTest(Point point);
    virtual bool pointInside(Point point) const;
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }
    // A view may refuse a recogniser (attached to it or to an ancestor) that is about to begin.
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer);
    Responder* nextResponder() const override;
    // A mouse wheel turned by `notches` over `location` (this view's coordinates); positive
    // notches turn towards the user. True when the view took it; else its superview is asked.
    virtual bool scrollWheel(double notches, Point location) {
        (void)notches;
        (void)location;
        return false;
    }

    // Coordinates; a null view means window coordinates. Scroll offsets (bounds origins)
    // and transforms are respected.
    Point convertPoint(Point point, const View* to) const;
    Point convertPointFrom(Point point, const View* from) const;
    Rect convertRect(const Rect& rect, const View* to) const;
    Rect convertRectFrom(const Rect& rect, const View* from) const;
    Point convertPointToWindow(Point point) const;
    Point convertPointFromWindow(Point point) const;

    // Layout.
    virtual void layoutSubviews() {}
    void setNeedsLayout();
    void layoutIfNeeded();
    virtual Size sizeThatFits(Size) const { return bounds_.size; }
    void sizeToFit();

    // The damage signal: every visual change bumps the generation and calls the observer.
    void setNeedsDisplay();
    static std::uint64_t displayGeneration();
    static void setDisplayObserver(std::function<void()> observer);

    // Where an animation started from, for a painter that interpolates (uptime of the main loop).
    Rect presentationFrame(double uptime) const;
    double presentationAlpha(double uptime) const;
    AffineTransform presentationTransform(double uptime) const;
    static void animate(double duration, Animation::Changes changes, Animation::Completion completion = {}) {
        Animation::animate(duration, std::move(changes), std::move(completion));
    }
    static void animate(double duration, double delay, AnimationCurve curve, Animation::Changes changes,
                        Animation::Completion completion = {}) {
        Animation::animate(duration, delay, curve, std::move(changes), std::move(completion));
    }

    // The controller whose root view this is.
    std::shared_ptr<ViewController> viewController() const { return controller_.lock(); }

    // One line about this view for tree dumps: class, frame, flags and texts.
    virtual std::string debugDescription() const;
    // Texts this view shows, for finding views by text.
    virtual std::string displayedText() const { return {}; }
    std::string className() const;

    // Every descendant (self included) of type T, depth-first.
    template <class T> std::vector<std::shared_ptr<T>> findAll() {
        std::vector<std::shared_ptr<T>> found;
        visit([&found](View& view) {
            if (auto typed = std::dynamic_pointer_cast<T>(view.shared_from_this())) {
                found.push_back(std::move(typed));
            }
        });
        return found;
    }
    void visit(const std::function<void(View&)>& visitor);

protected:
    virtual void willMoveToSuperview(View* newSuperview) { (void)newSuperview; }
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View& subview) { (void)subview; }
    virtual void willRemoveSubview(View& subview) { (void)subview; }
    // Called after the bounds' size changed; views that depend on their size re-lay out.
    virtual void boundsSizeDidChange() { setNeedsLayout(); }

private:
    friend class ViewController;
    template <class T> struct Track {
        T from;
        Animation::Context context;
    };
    void attach(const std::shared_ptr<View>& view, std::size_t index);
    void detachFromSuperview();
    void notifyWindowChange();
    Point pointToSuperview(Point point) const;
    Point pointFromSuperview(Point point) const;
    void trackFrame(const Rect& from);

    Point center_;
    Rect bounds_;
    AffineTransform transform_;
    bool hidden_ = false;
    double alpha_ = 1;
    Color backgroundColor_ = Color::clear();
    bool clipsToBounds_ = false;
    double borderWidth_ = 0;
    Color borderColor_ = Color::black();
    double cornerRadius_ = 0;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    int tag_ = 0;
    bool userInteractionEnabled_ = true;
    bool exclusiveTouch_ = false;
    bool needsLayout_ = false;
    bool layoutPosted_ = false;
    std::vector<std::shared_ptr<View>> subviews_;
    std::weak_ptr<View> superview_;
    std::weak_ptr<ViewController> controller_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    std::optional<Track<Rect>> frameTrack_;
    std::optional<Track<double>> alphaTrack_;
    std::optional<Track<AffineTransform>> transformTrack_;
};

} // namespace platform
