#pragma once

#include "platform/core/Clock.h"
#include "platform/testing/Printers.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class PickerView;
}

namespace platform::testing {

// A phone in a test: a manual clock on the main run loop, a screen size, the application
// and a key window, and a finger. Every gesture goes through the window's hit testing and
// recognisers, as a real touch would; a gesture that cannot reach its target returns false
// and logs the visible tree.
class Simulator {
public:
    explicit Simulator(Size screen = {375, 667}, double scale = 2);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    ManualClock& clock() { return *clock_; }
    Application& application() { return Application::shared(); }
    const std::shared_ptr<Window>& window() const { return window_; }
    // Makes the controller the window's root and shows it.
    void show(const std::shared_ptr<ViewController>& controller);
    // Runs an app's own start-up as a host does: the delegate launches the application, and
    // the window it makes key becomes the one this simulator touches and searches.
    void launch(const std::shared_ptr<ApplicationDelegate>& delegate, const Value& options = Value::object());

    // Time.
    void advance(double seconds);
    void runUntilIdle();

    // Touches.
    [[nodiscard]] bool tap(const std::shared_ptr<View>& view);
    [[nodiscard]] bool tap(int tag);
    [[nodiscard]] bool tap(const std::string& visibleText);
    [[nodiscard]] bool tapAt(Point windowPoint);
    [[nodiscard]] bool longPress(const std::shared_ptr<View>& view, double seconds = 1.0);
    struct Drag {
        int steps = 10;
        double stepSeconds = 1.0 / 60;
        // Keep the finger down afterwards; release() lifts it.
        bool hold = false;
        // Lift while still moving, so the content keeps going; otherwise rest first.
        bool fling = false;
    };
    [[nodiscard]] bool drag(const std::shared_ptr<View>& view, Point translation, Drag how);
    [[nodiscard]] bool drag(const std::shared_ptr<View>& view, Point translation) {
        return drag(view, translation, Drag{});
    }
    // A drag from a point of the window, wherever it lands.
    [[nodiscard]] bool dragAt(Point windowPoint, Point translation, Drag how);
    void release();
    // The mouse wheel over a point of the window, by notches (positive: towards the user).
    [[nodiscard]] bool scrollWheel(Point windowPoint, double notches);
    // The system's back swipe from the left edge of the screen across `fraction` of its width.
    [[nodiscard]] bool swipeFromLeftEdge(double fraction = 0.7);

    // The keyboard: each character goes through the focused input's delegate. A pad types only
    // the keys it shows; false when a character had no key.
    [[nodiscard]] bool type(const std::string& text);
    // A tap on the on-screen keyboard's key with this label ("5", ".", "⌫", "换行").
    [[nodiscard]] bool tapKey(const std::string& label);
    // All of it as one change at the caret, as a paste does; false when the field's pad has no
    // key for part of it.
    [[nodiscard]] bool paste(const std::string& text);
    [[nodiscard]] bool deleteBackward(int times = 1);
    [[nodiscard]] bool pressReturn();

    // The top alert or action sheet, by button index.
    [[nodiscard]] bool tapAlertButton(int index);
    // Spins a wheel to a row and lets it settle there.
    [[nodiscard]] bool pickRow(const std::shared_ptr<PickerView>& picker, int row, int component = 0);

    // Finding views among those on screen (not hidden, not transparent).
    std::shared_ptr<View> findByTag(int tag) const;
    std::vector<std::shared_ptr<View>> findByText(const std::string& text) const;
    template <class T> std::vector<std::shared_ptr<T>> findAll() const {
        std::vector<std::shared_ptr<T>> found;
        for (const auto& view : visibleViews()) {
            if (auto typed = std::dynamic_pointer_cast<T>(view)) {
                found.push_back(typed);
            }
        }
        return found;
    }
    template <class T> std::shared_ptr<T> find() const {
        auto all = findAll<T>();
        return all.empty() ? nullptr : all.front();
    }
    bool isVisible(const View& view) const;
    // One line per visible view, indented by depth: class, frame, flags, texts.
    std::string dump() const;

private:
    std::vector<std::shared_ptr<View>> visibleViews() const;
    bool touchPoint(const std::shared_ptr<View>& view, Point& point, const char* gesture) const;

    std::shared_ptr<ManualClock> clock_;
    std::shared_ptr<Window> window_;
    Point fingerAt_;
};

} // namespace platform::testing
