/*
 * Draws a fixed set of named vector pictures with cairo and writes each one as a PNG at 1x and 2x.
 * Each Picture pairs a name and a size in points with a draw function that works in points through
 * a Pen. writePicture makes an ARGB surface of the pixel size and scales the context by the factor
 * before drawing, so one drawing serves both scales. The list is built once, on the first call to
 * pictures(), with five mascot frames added after the fixed entries. The helpers queue a path
 * through Pen or raw cairo calls and then fill or stroke it before starting the next shape.
 */
#include "tools/artwork/Artwork.h"

#include <cmath>
#include <iostream>

namespace artwork {
namespace {

// Bottom-bar icons (25 x 25): outlined in grey when idle, filled in the theme colour when chosen.
void grabIcon(Pen& p, bool selected) {
    // The circle is filled in the theme colour when selected and outlined in grey otherwise; the
    // closed shape drawn over it then goes white on the fill or grey on the outline.
    p.circle(12.5, 12.5, 10.5);
    selected ? p.fill(kTheme) : p.stroke(kGrey, 1.6);
    p.polyline({14, 5, 8, 13.5, 12.5, 13.5, 11, 20, 17, 11.5, 12.5, 11.5, 14, 5});
    cairo_close_path(p.cr());
    selected ? p.fill(kWhite) : p.fill(kGrey);
}

void orderIcon(Pen& p, bool selected) {
    p.roundedRect(5, 2.5, 15, 20, 2.5);
    selected ? p.fill(kTheme) : p.stroke(kGrey, 1.6);
    // Three lines from x 9 to 16, at y 8, 12.5 and 17, are queued together and stroked in one
    // call.
    for (double y : {8.0, 12.5, 17.0})
        p.polyline({9, y, 16, y});
    p.stroke(selected ? kWhite : kGrey, 1.6);
}

void mineIcon(Pen& p, bool selected) {
    p.circle(12.5, 8, 4.8);
    selected ? p.fill(kTheme) : p.stroke(kGrey, 1.6);
    // The curve is closed along y 22.5 so it forms a shape that can be filled.
    cairo_move_to(p.cr(), 3.5, 22.5);
    cairo_curve_to(p.cr(), 4, 12.5, 21, 12.5, 21.5, 22.5);
    cairo_close_path(p.cr());
    selected ? p.fill(kTheme) : p.stroke(kGrey, 1.6);
}

void refreshArrow(Pen& p, double cx, double cy, double r, Rgb c, double width) {
    // An open circle, gap at the top, with the head at its end pointing on clockwise.
    const double a0 = -M_PI / 2 + 0.5, a1 = 1.5 * M_PI - 0.5;
    // The arc runs clockwise from -π/2 + 0.5 to 3π/2 - 0.5, leaving a 1-radian gap centred on the
    // top.
    cairo_arc(p.cr(), cx, cy, r, a0, a1);
    p.stroke(c, width);
    const double ex = cx + r * std::cos(a1), ey = cy + r * std::sin(a1);
    // (dx, dy) is the derivative of (cos, sin), so it points along the arc in the drawing
    // direction.
    const double dx = -std::sin(a1), dy = std::cos(a1); // along the arc
    const double nx = std::cos(a1), ny = std::sin(a1);  // outwards
    const double len = r * 0.5;
    // Both arms start half the radius back along the tangent, one offset outward along the normal
    // and one inward, and meet at the arc's end point, so the V points on along the arc.
    p.polyline(
        {ex - len * (dx + nx), ey - len * (dy + ny), ex, ey, ex - len * (dx - nx), ey - len * (dy - ny)});
    p.stroke(c, width);
}

void phoneHandset(Pen& p, double cx, double cy, double s) {
    cairo_t* cr = p.cr();
    // The curve is added under a translate and scale, and the transform is restored before
    // stroking. The path keeps its scaled shape, while the 3.2 * s width is applied in unscaled
    // units.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    cairo_move_to(cr, -6, -8);
    cairo_curve_to(cr, -9, -1, -2, 7, 7, 6);
    cairo_restore(cr);
    p.stroke(kWhite, 3.2 * s);
    // A rounded pad sits at each end of the curve, (-6, -8) and (7, 6), each rotated by its own
    // angle. Only translate and rotate are applied, so the pad sizes are multiplied by s by hand.
    for (auto [x, y, a] : {std::tuple{-6.0, -8.0, 0.5}, std::tuple{7.0, 6.0, -1.1}}) {
        cairo_save(cr);
        cairo_translate(cr, cx + x * s, cy + y * s);
        cairo_rotate(cr, a);
        p.roundedRect(-2.6 * s, -2.2 * s, 5.2 * s, 4.4 * s, 1.5 * s);
        cairo_restore(cr);
        p.fill(kWhite);
    }
}

void person(Pen& p, double cx, double top, double size, Rgb c) {
    // The head is centred 30% down the box with a radius of 20% of its size; the shoulders curve
    // between ±0.38 of the size and close along the box's bottom edge.
    p.circle(cx, top + size * 0.3, size * 0.2);
    p.fill(c);
    cairo_move_to(p.cr(), cx - size * 0.38, top + size);
    cairo_curve_to(p.cr(), cx - size * 0.38, top + size * 0.5, cx + size * 0.38, top + size * 0.5,
                   cx + size * 0.38, top + size);
    cairo_close_path(p.cr());
    p.fill(c);
}

// The refresh mascot: a round red friend that bounces and looks around, one pose per frame.
void mascot(Pen& p, int frame) {
    cairo_t* cr = p.cr();
    // phase steps by 2π/5 per frame, so frames 0 to 4 cover one full cycle.
    const double phase = frame * 2 * M_PI / 5;
    // Half the phase under fabs gives one bounce per cycle, up to 7 points high.
    const double lift = 7 * std::fabs(std::sin(phase / 2 + 0.3));
    // squash ranges from 0.92 to 1.08. The body is scaled by squash across and 1 / squash down,
    // which keeps its area.
    const double squash = 1 + 0.08 * std::cos(phase);
    // Its shadow shrinks as it rises.
    cairo_save(cr);
    cairo_translate(cr, 35, 64);
    cairo_scale(cr, 1, 0.2);
    // The shadow circle is flattened to a fifth of its height at y 64; its radius of 16 - lift
    // makes it shrink as the body rises.
    p.circle(0, 0, 16 - lift);
    cairo_restore(cr);
    p.fill(kGrey, 0.35);
    cairo_save(cr);
    cairo_translate(cr, 35, 37 - lift);
    cairo_scale(cr, squash, 1 / squash);
    p.circle(0, 0, 24);
    cairo_restore(cr);
    p.fill(kTheme);
    // The eye whites move only 0.4 of look while the pupils move all of it, so the pupils shift
    // within the eyes by up to 3 points.
    const double look = 3 * std::sin(phase);
    for (double x : {-8.0, 8.0}) {
        p.circle(35 + x + look * 0.4, 33 - lift, 5);
        p.fill(kWhite);
        p.circle(35 + x + look, 33.5 - lift, 2.4);
        p.fill({0.2, 0.2, 0.2});
    }
    // With y pointing down, angles from 0.15π to 0.85π trace the lower half of the circle, below
    // the face's centre.
    cairo_arc(cr, 35 + look * 0.5, 42 - lift, 6, 0.15 * M_PI, 0.85 * M_PI);
    p.stroke(kWhite, 2);
}

void menuIcon(Pen& p, int which) {
    cairo_t* cr = p.cr();
    switch (which) {
    case 0: // password: a padlock
        p.roundedRect(4, 10, 14, 10, 2);
        p.fill(kTheme);
        // From π to 2π is the upper half in y-down space, so the arc rises above the body's top
        // edge at y 10.
        cairo_arc(cr, 11, 10, 4.5, M_PI, 2 * M_PI);
        p.stroke(kTheme, 1.8);
        p.circle(11, 15, 1.6);
        p.fill(kWhite);
        break;
    case 1: // reminders: a bell
        cairo_move_to(cr, 4, 17);
        cairo_curve_to(cr, 6, 14, 5, 4, 11, 4);
        cairo_curve_to(cr, 17, 4, 16, 14, 18, 17);
        cairo_close_path(cr);
        p.fill(kTheme);
        p.circle(11, 18.5, 2);
        p.fill(kTheme);
        break;
    case 2: // feedback: a speech bubble
        p.roundedRect(2.5, 3.5, 17, 12, 3);
        p.polyline({7, 15, 6, 19.5, 11.5, 15});
        p.fill(kTheme);
        p.dots(11, 9.5, 4, 1.2, kWhite);
        break;
    default: // about: an "i" in a circle
        p.circle(11, 11, 9);
        p.fill(kTheme);
        p.circle(11, 6.8, 1.4);
        p.fill(kWhite);
        p.polyline({11, 10, 11, 16});
        p.stroke(kWhite, 2);
    }
}

void switchImage(Pen& p, bool on) {
    p.roundedRect(1, 1, 58, 26, 13);
    if (on)
        p.fill(kTheme);
    else {
        // The path is copied before the fill and appended again afterwards, so the same outline
        // can also be stroked.
        cairo_path_t* pill = cairo_copy_path(p.cr());
        p.fill(kWhite);
        cairo_append_path(p.cr(), pill);
        cairo_path_destroy(pill);
        p.stroke({0.9, 0.9, 0.9}, 1.5);
    }
    // The pill spans x 1 to 59 with radius 13, so the knob's centre sits at 46 when on and 14 when
    // off.
    const double knob = on ? 46 : 14;
    p.circle(knob, 15, 12);
    // A 12% black disc one point lower is painted first as the knob's shadow.
    p.fill({0, 0, 0}, 0.12);
    p.circle(knob, 14, 12);
    p.fill(kWhite);
    if (!on) {
        p.circle(knob, 14, 12);
        p.stroke({0.85, 0.85, 0.85}, 1);
    }
}

void stepperImage(Pen& p, bool plus) {
    cairo_rectangle(p.cr(), 0, 0, 40, 30);
    p.fill(kWhite);
    p.polyline({14, 15, 26, 15});
    // The minus bar is always drawn; plus adds a vertical bar, and both are stroked together.
    if (plus)
        p.polyline({20, 9, 20, 21});
    p.stroke(kDark, 1.8);
}

// Floating page buttons (47 x 44): a dark translucent disc with a white sign.
void floatingButton(Pen& p, int which) {
    p.circle(23.5, 22, 17);
    p.fill({0, 0, 0}, 0.45);
    // 0 draws a left-pointing chevron and 2 or any other value a cross. 1 draws dots, which take
    // their own colour, so it returns before the shared white stroke.
    if (which == 0)
        p.chevron(19, 22, 6, -1, 0);
    else if (which == 1) {
        p.dots(23.5, 22, 6, 2, kWhite);
        return;
    } else
        p.polyline({18, 16.5, 29, 27.5}), p.polyline({29, 16.5, 18, 27.5});
    p.stroke(kWhite, 2.4);
}

void logo(Pen& p) {
    p.roundedRect(4, 4, 92, 92, 22);
    p.fill(kTheme);
    // Two open polylines are stroked separately, then a closed pair of curves mirrored about x 50
    // is filled.
    p.polyline({24, 50, 50, 26, 76, 50});
    p.stroke(kWhite, 6);
    p.polyline({32, 46, 32, 74, 68, 74, 68, 46});
    p.stroke(kWhite, 6);
    cairo_move_to(p.cr(), 50, 67);
    cairo_curve_to(p.cr(), 36, 58, 42, 46, 50, 53);
    cairo_curve_to(p.cr(), 58, 46, 64, 58, 50, 67);
    p.fill(kWhite);
}

void noOrders(Pen& p) {
    p.roundedRect(40, 6, 40, 54, 4);
    p.stroke(kGrey, 2);
    for (double y : {18.0, 28.0, 38.0})
        p.polyline({48, y, 72, y});
    p.stroke(kGrey, 2);
    p.circle(80, 52, 12);
    p.fill(kTheme);
    p.polyline({74, 52, 86, 52});
    p.stroke(kWhite, 2.5);
}

void networkError(Pen& p) {
    for (int i = 0; i < 3; ++i) {
        // Three arcs from -0.75π to -0.25π, each a quarter turn centred straight up, with radii
        // 12, 25 and 38.
        cairo_arc(p.cr(), 45, 62, 12 + i * 13, -0.75 * M_PI, -0.25 * M_PI);
        p.stroke(kGrey, 5);
    }
    p.circle(45, 62, 4);
    p.fill(kGrey);
    p.circle(68, 68, 13);
    p.fill(kTheme);
    p.polyline({68, 61, 68, 69.5});
    p.stroke(kWhite, 3);
    p.circle(68, 75, 1.8);
    p.fill(kWhite);
}

void shopRemind(Pen& p) {
    cairo_t* cr = p.cr();
    p.roundedRect(33, 30, 61, 38, 3);
    p.stroke(kGrey, 2);
    p.roundedRect(55, 46, 17, 22, 2);
    p.stroke(kGrey, 2);
    // Five scallops, each 14.2 wide, span x 28 to 99 and alternate between theme and white fills.
    for (int i = 0; i < 5; ++i) {
        cairo_move_to(cr, 28 + i * 14.2, 12);
        cairo_line_to(cr, 28 + (i + 1) * 14.2, 12);
        cairo_line_to(cr, 28 + (i + 1) * 14.2, 26);
        cairo_arc(cr, 28 + (i + 0.5) * 14.2, 26, 7.1, 0, M_PI);
        cairo_close_path(cr);
        p.fill(i % 2 ? kWhite : kTheme);
    }
    // The 71-wide outline rectangle is stroked after the scallops so it lies on top of them.
    cairo_rectangle(cr, 28, 12, 71, 14);
    p.stroke(kTheme, 1.2);
}

void photoPlaceholder(Pen& p) {
    cairo_rectangle(p.cr(), 0, 0, 80, 80);
    p.fill({0.88, 0.88, 0.88});
    // The white figure fills most of the 80-point grey square: 66 tall, starting at y 14.
    person(p, 40, 14, 66, kWhite);
}

void successMark(Pen& p) {
    p.circle(40, 40, 38);
    p.fill(kTheme);
    p.polyline({22, 41, 35, 54, 59, 28});
    p.stroke(kWhite, 6);
}

void contactButton(Pen& p) {
    p.circle(21, 21, 20);
    p.fill(kTheme);
    phoneHandset(p, 21, 21, 1.05);
}

std::vector<Picture> makePictures() {
    // Each name becomes the file name, and the sizes are in points.
    std::vector<Picture> list = {
        {"SY_GrabNorm", 25, 25, [](Pen& p) { grabIcon(p, false); }},
        {"SY_GrabSelect", 25, 25, [](Pen& p) { grabIcon(p, true); }},
        {"SY_OrderNorm", 25, 25, [](Pen& p) { orderIcon(p, false); }},
        {"SY_OrderSelect", 25, 25, [](Pen& p) { orderIcon(p, true); }},
        {"SY_MyNorm", 25, 25, [](Pen& p) { mineIcon(p, false); }},
        {"SY_MySelect", 25, 25, [](Pen& p) { mineIcon(p, true); }},
        {"Navigation_Back", 30, 44,
         [](Pen& p) {
             p.chevron(12, 22, 8, -1, 0);
             p.stroke(kTheme, 2.4);
         }},
        {"QD_Refresh", 24, 24, [](Pen& p) { refreshArrow(p, 12, 13, 7, kTheme, 2); }},
        {"QD_Success", 80, 80, successMark},
        {"QD_Contact", 42, 42, contactButton},
        {"NoOrder", 125, 70, noOrders},
        {"Default_Square", 80, 80, photoPlaceholder},
        {"Network01", 90, 90, networkError},
        {"Shop_Remind", 127, 72, shopRemind},
        {"MY_PasswordChange", 22, 22, [](Pen& p) { menuIcon(p, 0); }},
        {"MY_MessageWarm", 22, 22, [](Pen& p) { menuIcon(p, 1); }},
        {"MY_Suggess", 22, 22, [](Pen& p) { menuIcon(p, 2); }},
        {"MY_AbountOur", 22, 22, [](Pen& p) { menuIcon(p, 3); }},
        {"MY_StartNoSelect", 60, 28, [](Pen& p) { switchImage(p, false); }},
        {"MY_StartSelect", 60, 28, [](Pen& p) { switchImage(p, true); }},
        {"S_jianhao", 40, 30, [](Pen& p) { stepperImage(p, false); }},
        {"S_jia", 40, 30, [](Pen& p) { stepperImage(p, true); }},
        {"S_jian2", 25, 20,
         [](Pen& p) {
             p.chevron(12.5, 6, 6, 0, -1);
             p.stroke(kDark, 2);
         }},
        {"S_jian1", 25, 20,
         [](Pen& p) {
             p.chevron(12.5, 14, 6, 0, 1);
             p.stroke(kDark, 2);
         }},
        {"serviceLogo", 100, 100, logo},
        {"advert_back", 47, 44, [](Pen& p) { floatingButton(p, 0); }},
        {"advert_more", 47, 44, [](Pen& p) { floatingButton(p, 1); }},
        {"advert_stop", 47, 44, [](Pen& p) { floatingButton(p, 2); }},
        {"back", 18, 18,
         [](Pen& p) {
             p.chevron(5, 9, 6, -1, 0);
             p.stroke(kWhite, 2);
         }},
        {"forward", 18, 18,
         [](Pen& p) {
             p.chevron(13, 9, 6, 1, 0);
             p.stroke(kWhite, 2);
         }},
        {"icon_gd05", 18, 18, [](Pen& p) { p.dots(9, 9, 6, 1.8, kWhite); }},
        {"nav_r_button_bg", 50, 30,
         [](Pen& p) {
             p.roundedRect(0.5, 0.5, 49, 29, 5);
             p.fill(kTheme);
         }},
    };
    // Frames 1 to 5 are named with a 0 prefix and draw poses 0 to 4; frame is captured by value,
    // so each lambda keeps its own number.
    for (int frame = 1; frame <= 5; ++frame)
        list.push_back(
            {"RefreshMascot0" + std::to_string(frame), 70, 70, [frame](Pen& p) { mascot(p, frame - 1); }});
    return list;
}

bool writePicture(const Picture& picture, const std::string& folder, int scale) {
    // Pixel size is the point size times the scale, rounded: 25 x 25 at scale 2 gives 50 x 50.
    const int w = static_cast<int>(std::lround(picture.width * scale));
    const int h = static_cast<int>(std::lround(picture.height * scale));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    // Scaling the context lets every draw function work in points.
    cairo_scale(cr, scale, scale);
    Pen pen(cr);
    picture.draw(pen);
    // The context is destroyed as soon as drawing ends; the surface stays alive until it has been
    // written.
    cairo_destroy(cr);
    const std::string path = folder + "/" + picture.name + (scale == 2 ? "@2x" : "") + ".png";
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok)
        std::cerr << "cannot write " << path << "\n";
    return ok;
}

} // namespace

const std::vector<Picture>& pictures() {
    // The function-local static builds the list once, on first use, and C++11 makes that
    // initialisation thread-safe.
    static const std::vector<Picture> list = makePictures();
    return list;
}

bool writePictures(const std::string& folder) {
    // Each picture is written at 1x, then at 2x. The loop stops at the first failure, and files
    // already written stay in place.
    for (const Picture& picture : pictures())
        for (int scale : {1, 2})
            if (!writePicture(picture, folder, scale))
                return false;
    return true;
}

} // namespace artwork
