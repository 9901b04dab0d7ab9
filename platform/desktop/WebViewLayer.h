#pragma once

#include <gtk/gtk.h>
#include <set>

namespace platform {

class PointerInput;
class View;
class WebView;
class Window;

// Shows the engines' own widgets (WebKitGTK's) of the window's web views below the painted
// window, each at its web view's frame while the web view is on screen, and takes them away when
// it is not. The painting above leaves their areas clear except where views lie over them.
// A press on a page is the page's and, through `pointer`, a touch on the window too.
class WebViewLayer {
public:
    // The widgets go into the overlay, below `above` (the canvas, one of its overlays).
    WebViewLayer(GtkOverlay* overlay, GtkWidget* above, PointerInput& pointer);
    ~WebViewLayer();
    WebViewLayer(const WebViewLayer&) = delete;
    WebViewLayer& operator=(const WebViewLayer&) = delete;

    // Whether a view is shown by a widget of this layer, not by the painting.
    static bool showsNatively(const View& view);

    void update(Window* window);
    std::size_t shown() const;

private:
    void place(WebView& view, GtkWidget* widget);
    void remove(GtkWidget* widget);

    GtkOverlay* overlay_;
    GtkWidget* above_;
    PointerInput& pointer_;
    // Each holds a reference of ours while it is in the overlay.
    std::set<GtkWidget*> placed_;
};

} // namespace platform
