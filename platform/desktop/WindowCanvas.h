#pragma once

#include "platform/render/Painter.h"
#include "platform/ui/Size.h"

#include <functional>
#include <gtk/gtk.h>
#include <memory>

namespace platform {

class View;
class Window;

// The drawing area that shows the key window as the phone would: its view tree painted
// through the render painter at the monitor's scale, with the status bar over it. Frames are
// painted only when asked (a view changed, or an animation is under way): a kept surface takes
// the changed areas, so an idle window costs nothing and a label change repaints only itself.
class WindowCanvas {
public:
    explicit WindowCanvas(Size size);
    ~WindowCanvas();
    WindowCanvas(const WindowCanvas&) = delete;
    WindowCanvas& operator=(const WindowCanvas&) = delete;

    GtkWidget* widget() const { return area_; }
    // Asks for a frame; many requests before it comes make one frame.
    void invalidate();
    // Views shown by widgets below the canvas: the painting leaves their area clear (views
    // above them still paint), and the pointer over them goes to those widgets.
    void setShownBelow(std::function<bool(const View&)> shownBelow);
    // Whether the canvas takes the pointer at a point of the window (in points).
    bool takesPointerAt(double x, double y) const;

    struct Counts {
        unsigned long full = 0;    // whole-window paints (first frame, scale change, animation)
        unsigned long partial = 0; // damaged-area repaints
    };
    const Counts& counts() const { return counts_; }

private:
    static void draw(GtkDrawingArea*, cairo_t* cr, int width, int height, gpointer self);
    static gboolean nextMinute(gpointer self);
    static gboolean nextFrame(GtkWidget*, GdkFrameClock*, gpointer self);
    static void firstFramePainted(GdkFrameClock*, gpointer self);
    void watchFirstFrame();
    void unwatchFirstFrame();
    void paint(cairo_t* cr, Window& window);
    bool ensureBacking(int scale);
    void scheduleClockTick();

    GtkWidget* area_;
    Size size_;
    std::function<bool(const View&)> shownBelow_;
    render::Painter painter_;
    cairo_surface_t* backing_ = nullptr;
    int backingScale_ = 0;
    bool animated_ = false;
    guint clockTick_ = 0;
    guint frameTick_ = 0;
    // The frame clock's after-paint (held), until the first frame is out.
    GdkFrameClock* firstFrameClock_ = nullptr;
    gulong firstFrame_ = 0;
    bool firstFrameSeen_ = false;
    Counts counts_;
};

} // namespace platform
