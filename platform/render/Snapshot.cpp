/*
 * Paints a view into a cairo image surface through a Painter, encodes the result as PNG in memory
 * and writes it atomically to a file only its owner can read. snapshotView paints without the
 * status bar at the caller's scale; snapshotWindow adds the status bar and uses the main screen's
 * scale. Each failure is logged and returns false.
 */
#include "platform/render/Snapshot.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/render/Painter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <cairo.h>
#include <cmath>
#include <string>

namespace platform::render {
namespace {

bool snapshot(View& view, const std::string& path, double scale, bool statusBar) {
    const Size size = view.bounds().size;
    // Pixels are points times scale, rounded: a 320-point-wide view at scale 2 gives 640 pixels.
    const int width = static_cast<int>(std::lround(size.width * scale));
    const int height = static_cast<int>(std::lround(size.height * scale));
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1));
    // With the device scale set, the painter draws in points while the surface holds pixels.
    cairo_surface_set_device_scale(surface, scale, scale);
    cairo_t* cr = cairo_create(surface);
    Painter painter;
    painter.setShowsStatusBar(statusBar);
    painter.paint(cr, view);
    cairo_destroy(cr);
    // Through memory, so the file is born private: a picture of a screen shows the worker's data.
    std::string png;
    const cairo_status_t status = cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            // Each PNG chunk is appended to the string passed as the closure.
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &png);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        log("render: cannot write " + path + ": " + cairo_status_to_string(status));
        return false;
    }
    // Mode 0600 makes the file readable and writable by its owner only.
    if (!AtomicFile::write(path, png, 0600)) {
        log("render: cannot write " + path);
        return false;
    }
    return true;
}

} // namespace

bool snapshotView(View& view, const std::string& path, double scale) {
    return snapshot(view, path, scale, false);
}

bool snapshotWindow(Window& window, const std::string& path) {
    return snapshot(window, path, Screen::main().scale(), true);
}

} // namespace platform::render
