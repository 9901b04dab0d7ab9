/*
 * Turns pointer events on the canvas, and on watched widgets over it, into touches, wheel steps
 * and pastes on the key window. Four controllers on the canvas feed the static callbacks, and
 * press and follow keep the one touch in progress in down_, pressedOn_ and start_. A touch begun
 * on the canvas is continued only by canvas events, and one begun on a watched widget only by that
 * widget's. Each handled event then runs afterEvent_: at once for the canvas, and from an idle
 * callback for watched widgets. eventTime moves event times onto the run loop clock.
 */
#include "platform/desktop/PointerInput.h"

#include "platform/core/RunLoop.h"
#include "platform/desktop/ClipboardPaste.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"

namespace platform {

// Each controller is connected to this object and also held by a reference of ours; the destructor
// disconnects it and drops that reference.
PointerInput::PointerInput(GtkWidget* surface, std::function<void()> afterEvent)
    : surface_(surface), drag_(gtk_gesture_drag_new()), afterEvent_(std::move(afterEvent)) {
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(drag_), GDK_BUTTON_PRIMARY);
    g_signal_connect(drag_, "drag-begin", G_CALLBACK(began), this);
    g_signal_connect(drag_, "drag-update", G_CALLBACK(moved), this);
    g_signal_connect(drag_, "drag-end", G_CALLBACK(ended), this);
    g_signal_connect(drag_, "cancel", G_CALLBACK(cancelled), this);
    // The widget owns the controller; a reference of ours outlives a destroyed widget.
    g_object_ref(drag_);
    gtk_widget_add_controller(surface_, GTK_EVENT_CONTROLLER(drag_));
    // The motion controller only records where the pointer is, since the wheel handler is given no
    // position.
    motion_ = gtk_event_controller_motion_new();
    g_signal_connect(motion_, "enter", G_CALLBACK(hovered), this);
    g_signal_connect(motion_, "motion", G_CALLBACK(hovered), this);
    g_object_ref(motion_);
    gtk_widget_add_controller(surface_, motion_);
    // Discrete: a notch is one step whatever the device's smooth deltas say.
    wheel_ = gtk_event_controller_scroll_new(static_cast<GtkEventControllerScrollFlags>(
        GTK_EVENT_CONTROLLER_SCROLL_VERTICAL | GTK_EVENT_CONTROLLER_SCROLL_DISCRETE));
    g_signal_connect(wheel_, "scroll", G_CALLBACK(scrolled), this);
    g_object_ref(wheel_);
    gtk_widget_add_controller(surface_, wheel_);
    // Middle button only; the primary button belongs to the drag gesture above.
    middle_ = gtk_gesture_click_new();
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(middle_), GDK_BUTTON_MIDDLE);
    g_signal_connect(middle_, "pressed", G_CALLBACK(middleClicked), this);
    g_object_ref(middle_);
    gtk_widget_add_controller(surface_, GTK_EVENT_CONTROLLER(middle_));
}

PointerInput::~PointerInput() {
    // unwatch erases each entry, so the loop ends; it also cancels a touch begun on one of these
    // widgets.
    while (!watched_.empty())
        unwatch(watched_.begin()->first);
    // A pending idle call would otherwise run on a destroyed object.
    if (afterEventSource_)
        g_source_remove(afterEventSource_);
    for (gpointer controller : {static_cast<gpointer>(drag_), static_cast<gpointer>(motion_),
                                static_cast<gpointer>(wheel_), static_cast<gpointer>(middle_)}) {
        // Disconnecting before dropping our reference keeps a widget that still holds the
        // controller from calling back into this object.
        g_signal_handlers_disconnect_by_data(controller, this);
        g_object_unref(controller);
    }
}

void PointerInput::watch(GtkWidget* widget) {
    // Watching twice is a no-op; the map keeps one observer per widget and holds our reference to
    // it.
    if (watched_.count(widget))
        return;
    GtkEventController* observer = gtk_event_controller_legacy_new();
    // Ahead of the widget's own controllers, which may claim the press and stop it there.
    gtk_event_controller_set_propagation_phase(observer, GTK_PHASE_CAPTURE);
    g_signal_connect(observer, "event", G_CALLBACK(observed), this);
    g_object_ref(observer);
    gtk_widget_add_controller(widget, observer);
    watched_[widget] = observer;
}

void PointerInput::unwatch(GtkWidget* widget) {
    auto found = watched_.find(widget);
    if (found == watched_.end())
        return;
    GtkEventController* observer = found->second;
    watched_.erase(found);
    g_signal_handlers_disconnect_by_data(observer, this);
    // The controller is taken off only while it is still attached to this widget.
    if (gtk_event_controller_get_widget(observer) == widget)
        gtk_widget_remove_controller(widget, observer);
    g_object_unref(observer);
    // A touch begun on this widget can no longer get its release from it, so the window is told
    // the touch is cancelled.
    if (down_ && pressedOn_ == widget) {
        down_ = false;
        pressedOn_ = nullptr;
        if (auto window = Window::keyWindow())
            window->touchCancelled();
    }
}

void PointerInput::hovered(GtkEventControllerMotion*, double x, double y, gpointer data) {
    // Canvas coordinates, the same space the wheel handler passes to the window.
    static_cast<PointerInput*>(data)->pointer_ = {x, y};
}

gboolean PointerInput::scrolled(GtkEventControllerScroll*, double, double dy, gpointer data) {
    auto* self = static_cast<PointerInput*>(data);
    auto window = Window::keyWindow();
    // Wheel steps are ignored while the button is down, so they don't mix with a touch; a zero dy
    // is no step.
    if (!window || dy == 0 || self->down_)
        return FALSE;
    // The window's answer goes back to GTK, so a step no view takes propagates on.
    const bool taken = window->scrollWheel(self->pointer_, dy);
    self->afterEvent_();
    return taken;
}

void PointerInput::middleClicked(GtkGestureClick*, int, double x, double y, gpointer data) {
    auto* self = static_cast<PointerInput*>(data);
    auto window = Window::keyWindow();
    if (!window || self->down_)
        return;
    // Layout comes first, so the hit test sees current frames.
    window->layoutIfNeeded();
    // Walks from the view under the click up through its superviews to the nearest text input.
    // Only that first one is tried; with none, nothing happens and afterEvent_ does not run.
    for (auto view = window->touchedView({x, y}); view; view = view->superview()) {
        auto* input = dynamic_cast<TextInput*>(view.get());
        if (!input)
            continue;
        // Gives the canvas keyboard focus, as a press does in began.
        gtk_widget_grab_focus(self->surface_);
        // focusAt gets the click in the view's own coordinates; the primary selection is pasted
        // only when it returns true.
        if (input->focusAt(view->convertPointFromWindow({x, y})))
            ClipboardPaste::into(gdk_display_get_primary_clipboard(gtk_widget_get_display(self->surface_)),
                                 *view);
        self->afterEvent_();
        return;
    }
}

void PointerInput::began(GtkGestureDrag*, double x, double y, gpointer data) {
    auto* self = static_cast<PointerInput*>(data);
    // Without a key window there is nothing to touch, and focus is left alone.
    if (!Window::keyWindow())
        return;
    gtk_widget_grab_focus(self->surface_);
    // A null source marks the touch as the canvas's, so only the drag callbacks can continue it.
    self->press(nullptr, {x, y}, self->dragTime());
    self->afterEvent_();
}

void PointerInput::moved(GtkGestureDrag*, double dx, double dy, gpointer data) {
    auto* self = static_cast<PointerInput*>(data);
    // The drag reports offsets from where it began, and start_ turns them back into points: a
    // press at (100, 50) and an update of (10, -5) give (110, 45). follow returns false when no
    // canvas touch is open, and afterEvent_ is then skipped.
    if (self->follow(nullptr, TouchPhase::Moved, {self->start_.x + dx, self->start_.y + dy},
                     self->dragTime()))
        self->afterEvent_();
}

void PointerInput::ended(GtkGestureDrag*, double dx, double dy, gpointer data) {
    auto* self = static_cast<PointerInput*>(data);
    if (self->follow(nullptr, TouchPhase::Ended, {self->start_.x + dx, self->start_.y + dy},
                     self->dragTime()))
        self->afterEvent_();
}

void PointerInput::cancelled(GtkGesture*, GdkEventSequence*, gpointer data) {
    auto* self = static_cast<PointerInput*>(data);
    // A cancellation has no position; the window is only told the touch is cancelled.
    if (self->follow(nullptr, TouchPhase::Cancelled, {}, self->dragTime()))
        self->afterEvent_();
}

// A watched widget's event, seen before the widget handles it and always left to it.
gboolean PointerInput::observed(GtkEventControllerLegacy* controller, GdkEvent* event, gpointer data) {
    auto* self = static_cast<PointerInput*>(data);
    GtkWidget* widget = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(controller));
    const GdkEventType type = gdk_event_get_event_type(event);
    const guint32 time = gdk_event_get_time(event);
    // Presses and releases count only for the first button. Motion counts with any button, since
    // follow ignores it unless a touch is open on this widget.
    const bool primary = (type == GDK_BUTTON_PRESS || type == GDK_BUTTON_RELEASE) &&
                         gdk_button_event_get_button(event) == GDK_BUTTON_PRIMARY;
    const auto at = self->windowPoint(event);
    bool touched = false;
    if (type == GDK_BUTTON_PRESS && primary && at)
        touched = self->press(widget, *at, time);
    else if (type == GDK_MOTION_NOTIFY && at)
        touched = self->follow(widget, TouchPhase::Moved, *at, time);
    else if (type == GDK_BUTTON_RELEASE && primary && at)
        touched = self->follow(widget, TouchPhase::Ended, *at, time);
    else if (type == GDK_GRAB_BROKEN)
        touched = self->follow(widget, TouchPhase::Cancelled, {}, time);
    if (touched)
        self->afterEventSoon();
    // FALSE leaves the event to the widget in every case.
    return FALSE;
}

bool PointerInput::press(GtkWidget* source, Point location, guint32 time) {
    auto window = Window::keyWindow();
    if (!window)
        return false;
    // start_ is the origin for the drag's offsets; resetting timeOrigin_ lets this touch's first
    // event set the clock anchor anew.
    start_ = location;
    down_ = true;
    pressedOn_ = source;
    timeOrigin_.reset();
    window->touchBegan(location, eventTime(time));
    return true;
}

// The rest of a touch that began on the window or on a watched widget.
bool PointerInput::follow(GtkWidget* source, TouchPhase phase, Point location, guint32 time) {
    auto window = Window::keyWindow();
    // Events from a source other than the one the touch began on, or after it ended, are ignored.
    if (!down_ || pressedOn_ != source || !window)
        return false;
    // Moved keeps the touch open; Ended and Cancelled close it, and the next press starts a new
    // one.
    down_ = phase == TouchPhase::Moved;
    if (!down_)
        pressedOn_ = nullptr;
    if (phase == TouchPhase::Moved)
        window->touchMoved(location, eventTime(time));
    else if (phase == TouchPhase::Ended)
        window->touchEnded(location, eventTime(time));
    else
        window->touchCancelled();
    return true;
}

// The event's place over the canvas, in points.
std::optional<Point> PointerInput::windowPoint(GdkEvent* event) const {
    double x = 0, y = 0, surfaceX = 0, surfaceY = 0;
    GtkNative* native = gtk_widget_get_native(surface_);
    // Events that carry no position give no point.
    if (!native || !gdk_event_get_position(event, &x, &y))
        return std::nullopt;
    // Event positions are relative to the surface. Subtracting the surface transform gives
    // coordinates in the native widget, which compute_point then carries into the canvas.
    gtk_native_get_surface_transform(native, &surfaceX, &surfaceY);
    const graphene_point_t inNative{static_cast<float>(x - surfaceX), static_cast<float>(y - surfaceY)};
    graphene_point_t inCanvas{0, 0};
    if (!gtk_widget_compute_point(GTK_WIDGET(native), surface_, &inNative, &inCanvas))
        return std::nullopt;
    return Point{inCanvas.x, inCanvas.y};
}

// Not from inside the watched widget's own handling of the event: bringing the window up to
// date may take that widget away.
void PointerInput::afterEventSoon() {
    // Only one idle call is pending at a time, so several events before it runs lead to one
    // afterEvent_.
    if (afterEventSource_)
        return;
    afterEventSource_ = g_idle_add_full(
        G_PRIORITY_HIGH_IDLE,
        [](gpointer data) {
            auto* self = static_cast<PointerInput*>(data);
            // Cleared before the call, so that afterEvent_ and later events can schedule a new
            // one.
            self->afterEventSource_ = 0;
            self->afterEvent_();
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
}

guint32 PointerInput::dragTime() const {
    // The time of the event the drag gesture is handling now.
    return gtk_event_controller_get_current_event_time(GTK_EVENT_CONTROLLER(drag_));
}

// The X server stamps each event when it happens; a loaded loop may handle a whole flick's
// worth at once, and speeds measured at handling time would be noise. The touch's first
// event sets where server time sits on the loop clock.
std::optional<double> PointerInput::eventTime(guint32 milliseconds) {
    // GDK_CURRENT_TIME means the event has no time stamp, and the window then gets no time.
    if (milliseconds == GDK_CURRENT_TIME)
        return std::nullopt;
    const double serverSeconds = milliseconds / 1000.0;
    // Say a touch's first event comes at 5000 ms server time with an uptime of 12.0 s: the origin
    // becomes 7.0, and a later event at 5250 ms maps to 12.25.
    if (!timeOrigin_)
        timeOrigin_ = RunLoop::main().clock().uptime() - serverSeconds;
    return *timeOrigin_ + serverSeconds;
}

} // namespace platform
