#pragma once

#include "platform/ui/Point.h"
#include "platform/ui/Touch.h"

#include <functional>
#include <gtk/gtk.h>
#include <map>
#include <optional>

namespace platform {

// The mouse as a finger: press, drag and release with the first button become one touch on
// the key window, in points. Taps, pans, long presses (holding still) and the edge-swipe back
// (a drag from the left edge) are the window's recognisers' business from there. The wheel
// goes to the view under the pointer, one notch at a time (a picker turns a row a notch). A
// middle click on a text input pastes the primary selection where it clicked, as X11 programs do.
class PointerInput {
public:
    // `afterEvent` runs after each touch so the host can bring the window up to date.
    PointerInput(GtkWidget* surface, std::function<void()> afterEvent);
    ~PointerInput();
    PointerInput(const PointerInput&) = delete;
    PointerInput& operator=(const PointerInput&) = delete;

    // A widget over the window that takes presses itself (a web page's): its presses become
    // touches on the window as well, as on the phone, where a page scrolls under the finger and
    // the screen's recognisers see the same finger. The widget still gets every event.
    void watch(GtkWidget* widget);
    // Ends a touch that began on it.
    void unwatch(GtkWidget* widget);

private:
    static void began(GtkGestureDrag*, double x, double y, gpointer self);
    static void moved(GtkGestureDrag*, double dx, double dy, gpointer self);
    static void ended(GtkGestureDrag*, double dx, double dy, gpointer self);
    static void cancelled(GtkGesture*, GdkEventSequence*, gpointer self);
    static void hovered(GtkEventControllerMotion*, double x, double y, gpointer self);
    static gboolean scrolled(GtkEventControllerScroll*, double dx, double dy, gpointer self);
    static gboolean observed(GtkEventControllerLegacy*, GdkEvent* event, gpointer self);
    static void middleClicked(GtkGestureClick*, int presses, double x, double y, gpointer self);
    // `source`: the watched widget the press is on; null for the canvas.
    // Whether the window took it.
    bool press(GtkWidget* source, Point location, guint32 time);
    bool follow(GtkWidget* source, TouchPhase phase, Point location, guint32 time);
    std::optional<Point> windowPoint(GdkEvent* event) const;
    std::optional<double> eventTime(guint32 milliseconds);
    guint32 dragTime() const;
    void afterEventSoon();

    GtkWidget* surface_;
    GtkGesture* drag_;
    GtkEventController* motion_;
    GtkEventController* wheel_;
    GtkGesture* middle_;
    Point pointer_; // where the pointer is over the window, for the wheel
    Point start_;
    bool down_ = false;
    GtkWidget* pressedOn_ = nullptr;
    std::optional<double> timeOrigin_;
    std::function<void()> afterEvent_;
    std::map<GtkWidget*, GtkEventController*> watched_;
    guint afterEventSource_ = 0;
};

} // namespace platform
