/*
 * Holds one shared screen whose size and scale the host sets, and derives a layout factor from its
 * width.
 */
#include "platform/ui/Screen.h"

namespace platform {

Screen& Screen::main() {
    static Screen screen;
    return screen;
}

void Screen::configure(Size size, double scale) {
    size_ = size;
    // A zero or negative scale falls back to 1.
    scale_ = scale > 0 ? scale : 1;
}

double Screen::layoutScale() {
    double width = main().bounds().width();
    // Ratios to 320 points: 375/320 = 1.171875 and 414/320 = 1.29375. Any other width gets 1.
    if (width == 375) {
        return 1.171875;
    }
    if (width == 414) {
        return 1.29375;
    }
    return 1;
}

} // namespace platform
