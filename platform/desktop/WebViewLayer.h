#pragma once

#include <gtk/gtk.h>
#include <set>

namespace platform {

class WebView;
class Window;

// Shows the engines' own widgets (WebKitGTK's) of the window's web views over the painted
// window, each at its web view's frame while the web view is on screen, and takes them away when
// it is not.
class WebViewLayer {
public:
    explicit WebViewLayer(GtkOverlay* overlay);
    ~WebViewLayer();
    WebViewLayer(const WebViewLayer&) = delete;
    WebViewLayer& operator=(const WebViewLayer&) = delete;

    void update(Window* window);
    std::size_t shown() const;

private:
    void place(WebView& view, GtkWidget* widget);
    void remove(GtkWidget* widget);

    GtkOverlay* overlay_;
    // Each holds a reference of ours while it is in the overlay.
    std::set<GtkWidget*> placed_;
};

} // namespace platform
