#pragma once

#include <string>

namespace platform {
class View;
class Window;
} // namespace platform

namespace platform::render {

// Paints a view (at the origin, its bounds' size) into a PNG of size × scale pixels.
bool snapshotView(View& view, const std::string& path, double scale);
// Paints the window as the phone shows it: its views and the 20-point status bar, at the
// screen's scale.
bool snapshotWindow(Window& window, const std::string& path);

} // namespace platform::render
