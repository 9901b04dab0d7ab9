/*
 * Acts as the root view of a screen. The root controller's view sits at index 0, and a top layer
 * for alerts and overlays is kept frontmost. A process-wide weak slot marks the key window. One
 * touch at a time forms a Session: touchBegan hit-tests and collects recognizers from the hit view
 * up through its ancestors, arbitrates between them through mayBegin and didBegin, then passes
 * moves, ends and cancels to the active recognizers and to the view. holdTouches and
 * releaseTouches count nested holds; while any is held, only the top layer takes touches.
 */
#include "platform/ui/Window.h"

#include "platform/core/RunLoop.h"
#include "platform/ui/Control.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenEdgePanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"

#include <algorithm>

namespace platform {

namespace {

std::weak_ptr<Window>& keyWindowSlot() {
    // The slot is weak, so the key window is not kept alive by being key.
    static std::weak_ptr<Window> key;
    return key;
}

// Touches pass through wherever it shows nothing.
class TopLayer : public View {
public:
    using View::View;
    std::shared_ptr<View> hitTest(Point point) override {
        auto hit = View::hitTest(point);
        // A hit on the layer itself becomes null, so the window's hit test can go on to the views
        // below.
        return hit.get() == this ? nullptr : hit;
    }
};

} // namespace

std::shared_ptr<Window> Window::make(Rect frame) {
    return std::make_shared<Window>(frame);
}

std::shared_ptr<Window> Window::make() {
    return make(Screen::main().bounds());
}

Window::Window(Rect frame) : View(frame) {}

Window::~Window() = default;

const std::shared_ptr<View>& Window::topLayer() {
    // The layer is created on first use at the window's size and added as the front subview.
    if (!topLayer_) {
        topLayer_ = std::make_shared<TopLayer>(bounds());
        addSubview(topLayer_);
    }
    return topLayer_;
}

void Window::didAddSubview(View& subview) {
    // Every other subview added makes the layer move back to the front.
    if (topLayer_ && &subview != topLayer_.get()) {
        bringSubviewToFront(topLayer_);
    }
}

void Window::layoutSubviews() {
    // The root view is resized only while it is a direct subview, not while a presentation has
    // taken it off screen. isViewLoaded keeps view() from loading it.
    if (root_ && root_->isViewLoaded() && root_->view()->superview().get() == this) {
        root_->view()->setFrame(bounds());
    }
    if (topLayer_) {
        topLayer_->setFrame(bounds());
    }
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (controller == root_) {
        return;
    }
    auto old = root_;
    root_ = std::move(controller);
    if (old) {
        // The old root gets disappear calls only when the window is visible, with its view removed
        // between begin and end.
        if (visible_) {
            old->beginAppearanceTransition(false, false);
        }
        if (old->isViewLoaded()) {
            old->view()->removeFromSuperview();
        }
        if (visible_) {
            old->endAppearanceTransition();
        }
    }
    if (!root_) {
        return;
    }
    auto content = root_->view();
    content->setFrame(bounds());
    // Index 0 puts the root content under presented screens and the top layer.
    insertSubview(content, 0);
    if (visible_) {
        root_->beginAppearanceTransition(true, false);
        root_->endAppearanceTransition();
    }
}

void Window::makeKeyAndVisible() {
    // The window becomes key on every call, but visible_ makes the root's appearance calls run
    // only once.
    keyWindowSlot() = std::static_pointer_cast<Window>(shared_from_this());
    setHidden(false);
    if (visible_) {
        return;
    }
    visible_ = true;
    topLayer();
    if (root_) {
        root_->beginAppearanceTransition(true, false);
        root_->endAppearanceTransition();
    }
}

bool Window::isKeyWindow() const {
    return keyWindowSlot().lock().get() == this;
}

std::shared_ptr<Window> Window::keyWindow() {
    return keyWindowSlot().lock();
}

// Touches

void Window::holdTouches() {
    ++held_;
}

void Window::releaseTouches() {
    // Holds nest, so two holds need two releases. The clamp keeps an extra release from going
    // below zero.
    held_ = std::max(held_ - 1, 0);
}

std::shared_ptr<View> Window::touchedView(Point location) {
    if (held_ == 0) {
        return hitTest(location);
    }
    // Alerts, sheets and the keyboard above the screens still take touches.
    return topLayer_ ? topLayer_->hitTest(topLayer_->convertPointFromWindow(location)) : nullptr;
}

void Window::coverWhileLeaving(const View& leaving, double seconds) {
    // The cover is a plain view over the leaving view's rect in window coordinates. It takes hits
    // in the top layer, so touches there reach nothing for `seconds`.
    auto cover = View::make(leaving.convertRect(leaving.bounds(), nullptr));
    // Right under it in the top layer, so what it covered stays covered; a screen's own view is
    // under the whole layer.
    const auto& layer = topLayer();
    const auto& shown = layer->subviews();
    std::size_t index = 0;
    // If no layer subview holds the leaving view, index stays 0 and the cover goes to the bottom
    // of the layer.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i].get() == &leaving || leaving.isDescendantOf(shown[i].get())) {
            index = i;
            break;
        }
    }
    layer->insertSubview(cover, index);
    std::weak_ptr<View> weak = cover;
    RunLoop::main().after(seconds, [weak] {
        if (auto gone = weak.lock()) {
            gone->removeFromSuperview();
        }
    });
}

void Window::touchBegan(Point location, std::optional<double> timestamp) {
    if (session_) {
        // Only one touch is tracked, so a new one cancels the running session.
        touchCancelled();
    }
    // Layout runs first, so the hit test uses current frames.
    layoutIfNeeded();
    beginSession(location, timestamp.value_or(RunLoop::main().clock().uptime()));
}

bool Window::scrollWheel(Point location, double notches) {
    layoutIfNeeded();
    // Each view up the chain gets the location in its own coordinates, until one takes the turn.
    for (auto view = touchedView(location); view; view = view->superview()) {
        if (view->scrollWheel(notches, view->convertPointFromWindow(location))) {
            return true;
        }
    }
    return false;
}

void Window::beginSession(Point location, double timestamp) {
    auto session = std::make_shared<Session>();
    session->touch = std::make_shared<Touch>();
    Touch& touch = *session->touch;
    touch.locationInWindow = location;
    touch.previousLocationInWindow = location;
    touch.timestamp = timestamp;
    session->view = touchedView(location);
    touch.view = session->view;
    // The session is stored even with no view, so the later move and end calls find it and end it.
    session_ = session;
    if (!session->view) {
        return;
    }
    // Recognizers come nearest first, from the hit view up through its ancestors. Each must be
    // enabled and accepted by its delegate.
    for (auto view = session->view; view; view = view->superview()) {
        for (const auto& recognizer : view->gestureRecognizers()) {
            auto delegate = recognizer->delegate();
            if (recognizer->isEnabled() && (!delegate || delegate->shouldReceiveTouch(*recognizer, touch))) {
                session->recognizers.push_back(recognizer);
            }
        }
    }
    // The system's edge swipe comes before anything the screens attach.
    std::stable_partition(session->recognizers.begin(), session->recognizers.end(), [](const auto& r) {
        return dynamic_cast<ScreenEdgePanGestureRecognizer*>(r.get()) != nullptr;
    });
    std::weak_ptr<Session> weak = session;
    // The arbiter holds the session weakly. Once the session is over, mayBegin answers false and
    // didBegin does nothing.
    GestureRecognizer::Arbiter arbiter{[this, weak](GestureRecognizer& r) {
                                           auto s = weak.lock();
                                           return s && mayBegin(*s, r);
                                       },
                                       [this, weak](GestureRecognizer& r) {
                                           if (auto s = weak.lock()) {
                                               didBegin(*s, r);
                                           }
                                       }};
    for (const auto& recognizer : session->recognizers) {
        recognizer->touchBegan(session->touch, arbiter);
    }
    // The view hears of the touch after every recognizer has.
    session->view->touchesBegan({session->touch});
}

bool Window::simultaneous(GestureRecognizer& a, GestureRecognizer& b) {
    auto da = a.delegate();
    auto db = b.delegate();
    // Either delegate can allow the two to run together.
    return (da && da->shouldRecognizeSimultaneouslyWithGestureRecognizer(a, b)) ||
           (db && db->shouldRecognizeSimultaneouslyWithGestureRecognizer(b, a));
}

// A recognizer is refused by its delegate, by its view, by the control rule, or by any other
// recognizer that has already recognized and does not run with it.
bool Window::mayBegin(Session& session, GestureRecognizer& recognizer) {
    if (auto delegate = recognizer.delegate();
        delegate && !delegate->gestureRecognizerShouldBegin(recognizer)) {
        return false;
    }
    auto view = recognizer.view();
    if (view && !view->gestureRecognizerShouldBegin(recognizer)) {
        return false;
    }
    // A tap on a control belongs to the control, not to a tap recogniser around it.
    auto* control = dynamic_cast<Control*>(session.view.get());
    // For example, a tap recognizer on a button's superview is refused while an enabled button is
    // touched. One attached to the button itself may begin.
    if (control && control->isEnabled() && dynamic_cast<TapGestureRecognizer*>(&recognizer) &&
        view.get() != control) {
        return false;
    }
    for (const auto& other : session.recognizers) {
        if (other.get() != &recognizer && other->hasRecognized() && !simultaneous(recognizer, *other)) {
            return false;
        }
    }
    return true;
}

void Window::didBegin(Session& session, GestureRecognizer& recognizer) {
    for (const auto& other : session.recognizers) {
        // When one recognizer begins, every other active one that cannot run with it fails.
        if (other.get() != &recognizer && other->isActive() && !simultaneous(recognizer, *other)) {
            other->fail();
        }
    }
    // The view's touch is cancelled at most once per session, and after that it gets no more
    // events.
    if (recognizer.cancelsTouchesInView() && !session.viewCancelled && session.view) {
        session.viewCancelled = true;
        session.view->touchesCancelled({session.touch});
    }
}

void Window::move(Session& session, Point location, TouchPhase phase, double timestamp) {
    Touch& touch = *session.touch;
    touch.previousLocationInWindow = touch.locationInWindow;
    touch.locationInWindow = location;
    touch.phase = phase;
    touch.timestamp = timestamp;
}

void Window::touchMoved(Point location, std::optional<double> timestamp) {
    // The local copy keeps the session alive even if a callback ends or replaces session_.
    auto session = session_;
    if (!session) {
        return;
    }
    move(*session, location, TouchPhase::Moved, timestamp.value_or(RunLoop::main().clock().uptime()));
    for (const auto& recognizer : session->recognizers) {
        if (recognizer->isActive()) {
            recognizer->touchMoved();
        }
    }
    if (session->view && !session->viewCancelled) {
        session->view->touchesMoved({session->touch});
    }
}

void Window::touchEnded(Point location, std::optional<double> timestamp) {
    auto session = session_;
    if (!session) {
        return;
    }
    move(*session, location, TouchPhase::Ended, timestamp.value_or(RunLoop::main().clock().uptime()));
    for (const auto& recognizer : session->recognizers) {
        if (recognizer->isActive()) {
            recognizer->touchEnded();
        }
    }
    if (session->view && !session->viewCancelled) {
        session->view->touchesEnded({session->touch});
    }
    // Every recognizer is reset, active or not.
    for (const auto& recognizer : session->recognizers) {
        recognizer->reset();
    }
    // session_ is cleared only if no new session started from inside a callback.
    if (session_ == session) {
        session_.reset();
    }
}

void Window::touchCancelled() {
    auto session = session_;
    if (!session) {
        return;
    }
    // The session is cleared first, so a touchCancelled called again from a callback returns at
    // once.
    session_.reset();
    session->touch->phase = TouchPhase::Cancelled;
    for (const auto& recognizer : session->recognizers) {
        if (recognizer->isActive()) {
            recognizer->touchCancelled();
        }
        // Every recognizer is reset, even those that were not active.
        recognizer->reset();
    }
    if (session->view && !session->viewCancelled) {
        session->view->touchesCancelled({session->touch});
    }
}

} // namespace platform
