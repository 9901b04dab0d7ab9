/*
 * Frame getters and setters for views, plus scaling for wider screens. Every setter goes through
 * `change`, which copies the frame, edits the copy and sets it back in one call. The bottom and
 * right setters move the origin and keep the size. `sFrame` scales a whole frame by the main
 * screen's width.
 */
#include "common/UIViewFrameQuick.h"

#include "platform/ui/Screen.h"

using platform::Rect;
using platform::View;

namespace {

// The view sees a single `setFrame` with the finished frame, never a half-changed one.
template <class Change> void change(View& view, Change&& apply) {
    Rect frame = view.frame();
    apply(frame);
    view.setFrame(frame);
}

} // namespace

platform::Point origin(const View& view) {
    return view.frame().origin;
}
void setOrigin(View& view, platform::Point origin) {
    change(view, [&](Rect& frame) { frame.origin = origin; });
}
platform::Size size(const View& view) {
    return view.frame().size;
}
void setSize(View& view, platform::Size size) {
    change(view, [&](Rect& frame) { frame.size = size; });
}
double height(const View& view) {
    return view.frame().height();
}
void setHeight(View& view, double height) {
    change(view, [&](Rect& frame) { frame.size.height = height; });
}
double width(const View& view) {
    return view.frame().width();
}
void setWidth(View& view, double width) {
    change(view, [&](Rect& frame) { frame.size.width = width; });
}
double top(const View& view) {
    return view.frame().y();
}
void setTop(View& view, double top) {
    change(view, [&](Rect& frame) { frame.origin.y = top; });
}
double left(const View& view) {
    return view.frame().x();
}
void setLeft(View& view, double left) {
    change(view, [&](Rect& frame) { frame.origin.x = left; });
}
double bottom(const View& view) {
    return view.frame().y() + view.frame().height();
}
void setBottom(View& view, double bottom) {
    // The origin is derived from the height: a 40-point-high view set to bottom 100 gets top 60.
    change(view, [&](Rect& frame) { frame.origin.y = bottom - frame.height(); });
}
double right(const View& view) {
    return view.frame().x() + view.frame().width();
}
void setRight(View& view, double right) {
    change(view, [&](Rect& frame) { frame.origin.x = right - frame.width(); });
}

double screenWidth() {
    return platform::Screen::main().bounds().width();
}

void sFrame(View& view) {
    Rect screen = platform::Screen::main().bounds();
    double factor = 1;
    // The factors are the width divided by 320: 375/320 = 1.171875 and 414/320 = 1.29375. Screens
    // 568 points high or less, and any other width, keep factor 1.
    if (screen.height() > 568 && screen.width() == 375) {
        factor = 1.171875;
    } else if (screen.height() > 568 && screen.width() == 414) {
        factor = 1.29375;
    }
    change(view, [factor](Rect& frame) {
        // Origin and size are scaled alike: (10, 20, 100, 40) on a 375-wide screen becomes
        // (11.71875, 23.4375, 117.1875, 46.875).
        frame = Rect(frame.x() * factor, frame.y() * factor, frame.width() * factor, frame.height() * factor);
    });
}
