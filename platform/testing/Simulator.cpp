/*
 * Drives the platform's UI in tests through one window and a manual clock installed on the main
 * run loop. The constructor resets the screen, the application, the keyboard and the first
 * responder so each test starts alike. The destructor cancels touches, drains the loop and puts a
 * system clock back. A gesture first passes touchPoint, which checks that the target is visible,
 * not clipped away and actually hit. It then feeds touchBegan/Moved/Ended to the window, advancing
 * the clock between phases and running the loop until idle afterwards, so handlers and layout have
 * settled before the next call.
 */
#include "platform/testing/Simulator.h"

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"

#include <functional>

namespace platform::testing {

namespace {
// How long a tap keeps the finger down, advanced on the manual clock between touchBegan and
// touchEnded.
constexpr double tapSeconds = 0.05;
// A finger that stops before lifting rests this long.
constexpr double restSeconds = 0.2;
} // namespace

Simulator::Simulator(Size screen, double scale) : clock_(std::make_shared<ManualClock>()) {
    Screen::main().configure(screen, scale);
    // From here on, the main loop's time moves only when advance() moves it.
    RunLoop::main().setClock(clock_);
    Application::shared().reset();
    Keyboard::reset();
    // A responder left over from an earlier test would otherwise keep the keyboard focus.
    if (auto* responder = Responder::current()) {
        responder->resignFirstResponder();
    }
    window_ = Window::make();
    window_->makeKeyAndVisible();
}

Simulator::~Simulator() {
    // Lifts a finger left down, for example by a drag with hold, before tearing down.
    window_->touchCancelled();
    if (auto* responder = Responder::current()) {
        responder->resignFirstResponder();
    }
    Keyboard::reset();
    // Work still posted runs under the manual clock, before the clock is swapped.
    RunLoop::main().runUntilIdle();
    // Back to the state a process starts in; timers left over keep their remaining delays.
    RunLoop::main().setClock(std::make_shared<SystemClock>());
}

void Simulator::show(const std::shared_ptr<ViewController>& controller) {
    window_->setRootViewController(controller);
    window_->makeKeyAndVisible();
    runUntilIdle();
}

void Simulator::launch(const std::shared_ptr<ApplicationDelegate>& delegate, const Value& options) {
    Application::shared().setDelegate(delegate);
    Application::shared().launch(options);
    // The target window changes only when the delegate made a window key; otherwise the
    // constructor's window stays.
    if (auto key = Window::keyWindow()) {
        window_ = key;
    }
    runUntilIdle();
}

void Simulator::advance(double seconds) {
    RunLoop::main().advance(seconds);
    // Lays out after each time step so that hit testing and the finders see current frames.
    window_->layoutIfNeeded();
}

void Simulator::runUntilIdle() {
    RunLoop::main().runUntilIdle();
    window_->layoutIfNeeded();
}

// Finding

bool Simulator::isVisible(const View& view) const {
    // A view in another window, or in none, never counts as visible.
    if (view.window() != window_.get()) {
        return false;
    }
    // Walks up to the root; any hidden or nearly transparent ancestor (alpha below 0.01) hides the
    // view.
    for (const View* v = &view; v; v = v->superview().get()) {
        if (v->isHidden() || v->alpha() < 0.01) {
            return false;
        }
    }
    return true;
}

std::vector<std::shared_ptr<View>> Simulator::visibleViews() const {
    std::vector<std::shared_ptr<View>> found;
    // A std::function lets the lambda call itself; a hidden subtree is pruned whole, so views come
    // in depth-first order, parents before children.
    std::function<void(const std::shared_ptr<View>&)> walk = [&](const std::shared_ptr<View>& view) {
        if (view->isHidden() || view->alpha() < 0.01) {
            return;
        }
        found.push_back(view);
        for (const auto& child : view->subviews()) {
            walk(child);
        }
    };
    walk(window_);
    return found;
}

std::shared_ptr<View> Simulator::findByTag(int tag) const {
    // Returns the first match in that depth-first order, or nullptr when none matches.
    for (const auto& view : visibleViews()) {
        if (view->tag() == tag) {
            return view;
        }
    }
    return nullptr;
}

std::vector<std::shared_ptr<View>> Simulator::findByText(const std::string& text) const {
    std::vector<std::shared_ptr<View>> found;
    for (const auto& view : visibleViews()) {
        if (view->displayedText() == text) {
            found.push_back(view);
        }
    }
    return found;
}

std::string Simulator::dump() const {
    std::string out;
    std::function<void(const View&, int)> walk = [&](const View& view, int depth) {
        // Every view reached gets a line, hidden ones too, but the children of a hidden view are
        // not listed.
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + view.debugDescription() + "\n";
        if (view.isHidden()) {
            return;
        }
        for (const auto& child : view.subviews()) {
            walk(*child, depth + 1);
        }
    };
    walk(*window_, 0);
    return out;
}

// Touches

bool Simulator::touchPoint(const std::shared_ptr<View>& view, Point& point, const char* gesture) const {
    if (!view) {
        log(std::string("simulator: ") + gesture + " on nothing");
        return false;
    }
    // Lays out first, so pending changes are reflected in the frames converted below.
    window_->layoutIfNeeded();
    if (!isVisible(*view)) {
        log(std::string("simulator: ") + gesture +
            " on a view that is not on screen: " + view->debugDescription() + "\n" + dump());
        return false;
    }
    // The middle of the part that is on screen, after every clipping ancestor.
    Rect area = view->convertRect(view->bounds(), nullptr);
    for (auto parent = view->superview(); parent; parent = parent->superview()) {
        if (parent->clipsToBounds()) {
            area = area.intersection(parent->convertRect(parent->bounds(), nullptr));
        }
    }
    area = area.intersection(window_->bounds());
    if (area.isEmpty()) {
        log(std::string("simulator: ") + gesture +
            " on a view clipped out of sight: " + view->debugDescription());
        return false;
    }
    point = area.center();
    auto hit = window_->touchedView(point);
    // Accepts the target itself, a view inside it such as a button's label, or an ancestor that
    // hit testing returns in its place; anything else, such as an overlay covering it, fails the
    // gesture.
    if (!hit || !(hit == view || hit->isDescendantOf(view.get()) || view->isDescendantOf(hit.get()))) {
        log(std::string("simulator: ") + gesture + " on " + view->debugDescription() + " lands on " +
            (hit ? hit->debugDescription() : std::string("nothing")) + "\n" + dump());
        return false;
    }
    return true;
}

bool Simulator::tapAt(Point windowPoint) {
    window_->touchBegan(windowPoint);
    // Skips touchPoint's checks and touches whatever is at the point; it always returns true.
    advance(tapSeconds);
    window_->touchEnded(windowPoint);
    runUntilIdle();
    return true;
}

bool Simulator::tap(const std::shared_ptr<View>& view) {
    Point point;
    return touchPoint(view, point, "tap") && tapAt(point);
}

bool Simulator::tap(int tag) {
    auto view = findByTag(tag);
    if (!view) {
        log("simulator: no view on screen with tag " + std::to_string(tag) + "\n" + dump());
        return false;
    }
    return tap(view);
}

bool Simulator::tap(const std::string& visibleText) {
    auto found = findByText(visibleText);
    if (found.empty()) {
        log("simulator: no view on screen shows \"" + visibleText + "\"\n" + dump());
        return false;
    }
    // When several views show the text, the first in tree order is tapped.
    return tap(found.front());
}

bool Simulator::longPress(const std::shared_ptr<View>& view, double seconds) {
    Point point;
    if (!touchPoint(view, point, "long press")) {
        return false;
    }
    window_->touchBegan(point);
    // The finger stays still for `seconds` of clock time before lifting.
    advance(seconds);
    window_->touchEnded(point);
    runUntilIdle();
    return true;
}

bool Simulator::drag(const std::shared_ptr<View>& view, Point translation, Drag how) {
    Point start;
    return touchPoint(view, start, "drag") && dragAt(start, translation, how);
}

bool Simulator::dragAt(Point start, Point translation, Drag how) {
    // Zero or negative steps count as one move. For example, a translation of (100, 0) in 10 steps
    // moves 10 points per step, one stepSeconds apart, and ends at start + translation.
    int steps = how.steps > 0 ? how.steps : 1;
    window_->touchBegan(start);
    for (int i = 1; i <= steps; ++i) {
        advance(how.stepSeconds);
        fingerAt_ = {start.x + translation.x * i / steps, start.y + translation.y * i / steps};
        window_->touchMoved(fingerAt_);
    }
    // Without fling, the finger rests before lifting, so it lifts from a stopped position rather
    // than mid-motion.
    if (!how.fling) {
        advance(restSeconds);
    }
    if (!how.hold) {
        // fingerAt_ keeps the last position, so a later release() lifts the finger where the drag
        // left it.
        release();
    }
    return true;
}

void Simulator::release() {
    // Lifts only when a touch is down; a second release just runs the loop.
    if (window_->isTouching()) {
        window_->touchEnded(fingerAt_);
    }
    runUntilIdle();
}

bool Simulator::tapKey(const std::string& label) {
    auto keyboard = Keyboard::view();
    if (!Keyboard::isVisible() || !keyboard) {
        log("simulator: no keyboard is up to tap '" + label + "' on");
        return false;
    }
    // Rebuilds the key layout from the keyboard's type and width; key frames are in the keyboard's
    // space and are converted to a window point for the tap.
    for (const Keyboard::Key& key : Keyboard::keys(Keyboard::type(), keyboard->bounds().width())) {
        if (key.label == label) {
            return tapAt(keyboard->convertPointToWindow({key.frame.midX(), key.frame.midY()}));
        }
    }
    log("simulator: the keyboard shows no key '" + label + "'");
    return false;
}

bool Simulator::scrollWheel(Point windowPoint, double notches) {
    // Returns whether the window took the wheel event.
    const bool taken = window_->scrollWheel(windowPoint, notches);
    runUntilIdle();
    return taken;
}

bool Simulator::swipeFromLeftEdge(double fraction) {
    Rect bounds = window_->bounds();
    // Starts two points in from the left edge at mid-height, then moves right in ten steps of 1/60
    // s. With fraction 0.7 in a 375-wide window, the finger ends at x = 2 + 262.5.
    Point start{2, bounds.midY()};
    window_->touchBegan(start);
    const int steps = 10;
    for (int i = 1; i <= steps; ++i) {
        advance(1.0 / 60);
        fingerAt_ = {start.x + bounds.width() * fraction * i / steps, start.y};
        window_->touchMoved(fingerAt_);
    }
    release();
    return true;
}

// Keyboard

namespace {
TextInput* focusedInput() {
    // Null, with a log line, when the current responder is not a text input.
    auto* input = dynamic_cast<TextInput*>(Responder::current());
    if (!input) {
        log("simulator: no text field or text view has the keyboard");
    }
    return input;
}
} // namespace

bool Simulator::type(const std::string& text) {
    auto* input = focusedInput();
    if (!input) {
        return false;
    }
    bool typedAll = true;
    // Focus is read again before each key, since inserting text can move or drop it. A key the pad
    // lacks is skipped while later characters still go in, so the result can be false with part of
    // the text typed.
    for (const std::string& key : TextInput::keysFor(text)) {
        input = focusedInput();
        if (!input) {
            return false;
        }
        if (!Keyboard::mayType(key)) {
            log("simulator: the keyboard shows no key '" + key + "'");
            typedAll = false;
            continue;
        }
        input->insertText(key);
    }
    runUntilIdle();
    return typedAll;
}

bool Simulator::paste(const std::string& text) {
    auto* input = focusedInput();
    if (!input) {
        return false;
    }
    const bool taken = input->paste(text);
    runUntilIdle();
    return taken;
}

bool Simulator::deleteBackward(int times) {
    // With times of zero or less, nothing is deleted, but the loop still runs and the result is
    // true.
    for (int i = 0; i < times; ++i) {
        auto* input = focusedInput();
        if (!input) {
            return false;
        }
        input->deleteBackward();
    }
    runUntilIdle();
    return true;
}

bool Simulator::pressReturn() {
    auto* input = focusedInput();
    if (!input) {
        return false;
    }
    input->returnKey();
    runUntilIdle();
    return true;
}

// Alerts, sheets and pickers

bool Simulator::tapAlertButton(int index) {
    // Walks the top layer from its last subview to its first, so the alert or sheet added last is
    // the one used.
    const auto& layer = window_->topLayer()->subviews();
    for (auto it = layer.rbegin(); it != layer.rend(); ++it) {
        // One still fading out takes no more clicks.
        if (!isVisible(**it)) {
            continue;
        }
        std::shared_ptr<Button> button;
        if (auto alert = std::dynamic_pointer_cast<AlertView>(*it)) {
            button = alert->buttonAtIndex(index);
        } else if (auto sheet = std::dynamic_pointer_cast<ActionSheet>(*it)) {
            button = sheet->buttonAtIndex(index);
        } else {
            continue;
        }
        // A missing index on the topmost alert fails without looking at alerts beneath it.
        if (!button) {
            log("simulator: the alert on screen has no button " + std::to_string(index) + "\n" + dump());
            return false;
        }
        // Going through tap(view) puts the button through the same visibility and hit checks as
        // any tap.
        return tap(button);
    }
    log("simulator: no alert or sheet on screen\n" + dump());
    return false;
}

bool Simulator::pickRow(const std::shared_ptr<PickerView>& picker, int row, int component) {
    if (!picker || !isVisible(*picker)) {
        log("simulator: no picker on screen to spin\n" + dump());
        return false;
    }
    bool settled = picker->spinTo(row, component);
    runUntilIdle();
    return settled;
}

} // namespace platform::testing
