#pragma once

#include <cairo.h>
#include <initializer_list>

// Drawing helpers shared by the bundle's pictures: one palette, one line style.
namespace artwork {

struct Rgb {
    double r, g, b;
};

inline constexpr Rgb kTheme{252 / 255.0, 64 / 255.0, 77 / 255.0};
inline constexpr Rgb kGrey{174 / 255.0, 174 / 255.0, 174 / 255.0};
inline constexpr Rgb kDark{100 / 255.0, 100 / 255.0, 100 / 255.0};
inline constexpr Rgb kLight{236 / 255.0, 236 / 255.0, 236 / 255.0};
inline constexpr Rgb kWhite{1, 1, 1};

class Pen {
public:
    explicit Pen(cairo_t* cr) : cr_(cr) {}
    cairo_t* cr() const { return cr_; }

    void colour(Rgb c, double alpha = 1) { cairo_set_source_rgba(cr_, c.r, c.g, c.b, alpha); }
    void stroke(Rgb c, double width);
    void fill(Rgb c, double alpha = 1);

    void circle(double cx, double cy, double radius);
    void roundedRect(double x, double y, double w, double h, double radius);
    void polyline(std::initializer_list<double> xy);
    // A chevron pointing left, right, up or down with its tip at (x, y).
    void chevron(double x, double y, double size, int dx, int dy);
    void dots(double cx, double cy, double gap, double radius, Rgb c);

private:
    cairo_t* cr_;
};

} // namespace artwork
