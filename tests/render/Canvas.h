#pragma once

#include "platform/render/Painter.h"
#include "platform/ui/Color.h"
#include "platform/ui/Rect.h"
#include "platform/ui/View.h"

#include <cairo.h>
#include <cstdint>
#include <string>

// A screen-sized ARGB surface a test paints a view tree onto and reads pixels back from, in points.
class Canvas {
public:
    struct Pixel {
        int r, g, b, a;
        bool operator==(const Pixel&) const = default;
    };

    Canvas(double width, double height, double scale = 2);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void paint(platform::View& root) { painter_.paint(cr_, root); }
    std::vector<platform::Rect> paintChanges(platform::View& root) {
        return painter_.paintChanges(cr_, root);
    }
    platform::render::Painter& painter() { return painter_; }

    // The pixel under a point, straight (not premultiplied) colour.
    Pixel at(double x, double y) const;
    // Device pixels whose colour satisfies the test, inside (or outside) a rectangle in points.
    template <class Test> int count(const platform::Rect& area, bool inside, Test test) const;
    std::string raw() const;

    static Pixel rgb(int r, int g, int b) { return {r, g, b, 255}; }

private:
    Pixel pixel(int px, int py) const;

    double scale_;
    int width_, height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
    platform::render::Painter painter_;
};

template <class Test> int Canvas::count(const platform::Rect& area, bool inside, Test test) const {
    cairo_surface_flush(surface_);
    int found = 0;
    for (int py = 0; py < height_; ++py)
        for (int px = 0; px < width_; ++px) {
            const bool in = area.contains({(px + 0.5) / scale_, (py + 0.5) / scale_});
            if (in == inside && test(pixel(px, py)))
                ++found;
        }
    return found;
}

// Colours close to the expected within a rounding step or two.
inline bool near(const Canvas::Pixel& a, const Canvas::Pixel& b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}
