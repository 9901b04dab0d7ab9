#pragma once

namespace platform {

class View;

// Whether a person can see a view: it is in a window, and neither it nor any ancestor is
// hidden or (nearly) fully transparent. Hosts place native widgets and the tour reads the
// screen by it.
class ViewVisibility {
public:
    static bool isOnScreen(const View& view);
};

} // namespace platform
