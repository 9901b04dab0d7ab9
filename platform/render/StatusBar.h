#pragma once

#include <string>

typedef struct _cairo cairo_t;

namespace platform::render {

// The phone's 20-point status bar, drawn over the top of the window as on iOS 7: no background
// of its own, black signal dots, the time of the main loop's clock in the middle, a battery on
// the right.
class StatusBar {
public:
    static constexpr double kHeight = 20;
    // The time it shows now ("HH:MM" of the main loop's clock, local time).
    static std::string clockText();
    void paint(cairo_t* cr, double width) const;
};

} // namespace platform::render
