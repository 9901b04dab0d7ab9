#include "platform/desktop/PointerInput.h"

#include "platform/core/RunLoop.h"
#include "platform/ui/Window.h"

namespace platform {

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
}

PointerInput::~PointerInput() {
    for (gpointer controller :
         {static_cast<gpointer>(drag_), static_cast<gpointer>(motion_), static_cast<gpointer>(wheel_)}) {
        g_signal_handlers_disconnect_by_data(controller, this);
        g_object_unref(controller);
    }
}

void PointerInput::hovered(GtkEventControllerMotion*, double x, double y, gpointer data) {
    static_cast<PointerInput*>(data)->pointer_ = {x, y};
}

gboolean PointerInput::scrolled(GtkEventControllerScroll*, double, double dy, gpointer data) {
    auto* self = static_cast<PointerInput*>(data);
    auto window = Window::keyWindow();
    if (!window || dy == 0 || self->down_)
        return FALSE;
    const bool taken = window->scrollWheel(self->pointer_, dy);
    self->afterEvent_();
    return taken;
}

void PointerInput::began(GtkGestureDrag*, double x, double y, gpointer data) {
    auto* self = static_cast<PointerInput*>(data);
    auto window = Window::keyWindow();
    if (!window)
        return;
    gtk_widget_grab_focus(self->surface_);
    self->start_ = {x, y};
    self->down_ = true;
    self->timeOrigin_.reset();
    window->touchBegan(self->start_, self->eventTime());
    self->afterEvent_();
}

void PointerInput::moved(GtkGestureDrag*, double dx, double dy, gpointer data) {
    auto* self = static_cast<PointerInput*>(data);
    self->follow(TouchPhase::Moved, {self->start_.x + dx, self->start_.y + dy});
}

void PointerInput::ended(GtkGestureDrag*, double dx, double dy, gpointer data) {
    auto* self = static_cast<PointerInput*>(data);
    self->follow(TouchPhase::Ended, {self->start_.x + dx, self->start_.y + dy});
}

void PointerInput::cancelled(GtkGesture*, GdkEventSequence*, gpointer data) {
    static_cast<PointerInput*>(data)->follow(TouchPhase::Cancelled, {});
}

// The rest of a touch that began on the window.
void PointerInput::follow(TouchPhase phase, Point location) {
    auto window = Window::keyWindow();
    if (!down_ || !window)
        return;
    down_ = phase == TouchPhase::Moved;
    if (phase == TouchPhase::Moved)
        window->touchMoved(location, eventTime());
    else if (phase == TouchPhase::Ended)
        window->touchEnded(location, eventTime());
    else
        window->touchCancelled();
    afterEvent_();
}

// The X server stamps each event when it happens; a loaded loop may handle a whole flick's
// worth at once, and speeds measured at handling time would be noise. The touch's first
// event sets where server time sits on the loop clock.
std::optional<double> PointerInput::eventTime() {
    const guint32 milliseconds = gtk_event_controller_get_current_event_time(GTK_EVENT_CONTROLLER(drag_));
    if (milliseconds == GDK_CURRENT_TIME)
        return std::nullopt;
    const double serverSeconds = milliseconds / 1000.0;
    if (!timeOrigin_)
        timeOrigin_ = RunLoop::main().clock().uptime() - serverSeconds;
    return *timeOrigin_ + serverSeconds;
}

} // namespace platform
