#include "platform/desktop/WindowCanvas.h"

#include "platform/core/RunLoop.h"
#include "platform/core/StartupProbe.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <ctime>

// A drawing area that lets the pointer through where a widget below it shows a view.
struct PelorinCanvasArea {
    GtkDrawingArea parent;
    platform::WindowCanvas* owner;
};
struct PelorinCanvasAreaClass {
    GtkDrawingAreaClass parent;
};
G_DEFINE_TYPE(PelorinCanvasArea, pelorin_canvas_area, GTK_TYPE_DRAWING_AREA)

static gboolean pelorin_canvas_area_contains(GtkWidget* widget, double x, double y) {
    auto* area = reinterpret_cast<PelorinCanvasArea*>(widget);
    if (area->owner && !area->owner->takesPointerAt(x, y))
        return FALSE;
    return GTK_WIDGET_CLASS(pelorin_canvas_area_parent_class)->contains(widget, x, y);
}

static void pelorin_canvas_area_class_init(PelorinCanvasAreaClass* type) {
    GTK_WIDGET_CLASS(type)->contains = pelorin_canvas_area_contains;
}

static void pelorin_canvas_area_init(PelorinCanvasArea* area) {
    area->owner = nullptr;
}

namespace platform {
namespace {

// Whether any view is still between where an animation started and its model value.
bool animating(View& root, double uptime) {
    bool found = false;
    root.visit([&](View& view) {
        found = found || view.presentationFrame(uptime) != view.frame() ||
                view.presentationAlpha(uptime) != view.alpha() ||
                !(view.presentationTransform(uptime) == view.transform());
    });
    return found;
}

} // namespace

WindowCanvas::WindowCanvas(Size size)
    : area_(GTK_WIDGET(g_object_ref_sink(g_object_new(pelorin_canvas_area_get_type(), nullptr)))),
      size_(size) {
    reinterpret_cast<PelorinCanvasArea*>(area_)->owner = this;
    const int width = static_cast<int>(std::lround(size.width));
    const int height = static_cast<int>(std::lround(size.height));
    gtk_drawing_area_set_content_width(GTK_DRAWING_AREA(area_), width);
    gtk_drawing_area_set_content_height(GTK_DRAWING_AREA(area_), height);
    gtk_widget_set_size_request(area_, width, height);
    gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(area_), &WindowCanvas::draw, this, nullptr);
    painter_.setShowsStatusBar(true);
    scheduleClockTick();
}

WindowCanvas::~WindowCanvas() {
    if (clockTick_)
        g_source_remove(clockTick_);
    if (frameTick_)
        gtk_widget_remove_tick_callback(area_, frameTick_);
    unwatchFirstFrame();
    gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(area_), nullptr, nullptr, nullptr);
    reinterpret_cast<PelorinCanvasArea*>(area_)->owner = nullptr;
    g_object_unref(area_);
    if (backing_)
        cairo_surface_destroy(backing_);
}

void WindowCanvas::invalidate() {
    gtk_widget_queue_draw(area_);
}

void WindowCanvas::setShownBelow(std::function<bool(const View&)> shownBelow) {
    shownBelow_ = std::move(shownBelow);
    painter_.setCutOut(shownBelow_);
    if (backing_) {
        cairo_surface_destroy(backing_); // painted without the cut-outs
        backing_ = nullptr;
    }
    invalidate();
}

// The app's own hit test decides, so a view above a web page takes the click there, as on the
// phone, and the page takes it only where it is what the finger would touch.
bool WindowCanvas::takesPointerAt(double x, double y) const {
    auto window = Window::keyWindow();
    if (!shownBelow_ || !window)
        return true;
    auto hit = window->hitTest({x, y});
    return !hit || !shownBelow_(*hit);
}

// The status bar shows the minute; one wake-up a minute keeps it right.
void WindowCanvas::scheduleClockTick() {
    const std::time_t now = std::time(nullptr);
    const guint seconds = 60 - static_cast<guint>(now % 60);
    clockTick_ = g_timeout_add_seconds(seconds, &WindowCanvas::nextMinute, this);
}

gboolean WindowCanvas::nextMinute(gpointer data) {
    auto* self = static_cast<WindowCanvas*>(data);
    self->invalidate();
    self->scheduleClockTick();
    return G_SOURCE_REMOVE;
}

bool WindowCanvas::ensureBacking(int scale) {
    if (backing_ && backingScale_ == scale)
        return false;
    if (backing_)
        cairo_surface_destroy(backing_);
    backing_ =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::lround(size_.width * scale)),
                                   static_cast<int>(std::lround(size_.height * scale)));
    cairo_surface_set_device_scale(backing_, scale, scale);
    backingScale_ = scale;
    return true;
}

void WindowCanvas::draw(GtkDrawingArea*, cairo_t* cr, int, int, gpointer data) {
    auto* self = static_cast<WindowCanvas*>(data);
    if (auto window = Window::keyWindow())
        self->paint(cr, *window);
    self->watchFirstFrame();
}

// Drawing only records the frame; it is on screen once the frame clock has painted it.
void WindowCanvas::watchFirstFrame() {
    if (firstFrameSeen_)
        return;
    firstFrameSeen_ = true;
    firstFrameClock_ = gtk_widget_get_frame_clock(area_);
    if (!firstFrameClock_)
        return;
    g_object_ref(firstFrameClock_);
    firstFrame_ = g_signal_connect(firstFrameClock_, "after-paint", G_CALLBACK(firstFramePainted), this);
}

void WindowCanvas::unwatchFirstFrame() {
    if (!firstFrameClock_)
        return;
    g_signal_handler_disconnect(firstFrameClock_, firstFrame_);
    g_object_unref(firstFrameClock_);
    firstFrameClock_ = nullptr;
}

void WindowCanvas::firstFramePainted(GdkFrameClock*, gpointer data) {
    static_cast<WindowCanvas*>(data)->unwatchFirstFrame();
    StartupProbe::firstFrame(StartupProbe::painted);
}

void WindowCanvas::paint(cairo_t* cr, Window& window) {
    window.layoutIfNeeded();
    const double uptime = RunLoop::main().clock().uptime();
    const bool moving = animating(window, uptime);
    const bool fresh = ensureBacking(gtk_widget_get_scale_factor(area_));
    cairo_t* backing = cairo_create(backing_);
    // While views move, every frame shows them where they are now; the frame after the last
    // one shows the model again, and from then on only changes are repainted.
    if (fresh || moving || animated_) {
        cairo_set_operator(backing, CAIRO_OPERATOR_CLEAR);
        cairo_paint(backing);
        cairo_set_operator(backing, CAIRO_OPERATOR_OVER);
        painter_.setPresentationTime(moving ? std::optional<double>(uptime) : std::nullopt);
        painter_.paint(backing, window);
        ++counts_.full;
    } else if (!painter_.paintChanges(backing, window).empty()) {
        ++counts_.partial;
    }
    cairo_destroy(backing);
    animated_ = moving;
    cairo_set_source_surface(cr, backing_, 0, 0);
    cairo_paint(cr);
    if (moving && !frameTick_)
        frameTick_ = gtk_widget_add_tick_callback(area_, &WindowCanvas::nextFrame, this, nullptr);
}

gboolean WindowCanvas::nextFrame(GtkWidget*, GdkFrameClock*, gpointer data) {
    auto* self = static_cast<WindowCanvas*>(data);
    self->frameTick_ = 0;
    self->invalidate();
    return G_SOURCE_REMOVE;
}

} // namespace platform
