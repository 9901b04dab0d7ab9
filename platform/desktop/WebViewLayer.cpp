/*
 * Keeps one engine widget in the overlay for each on-screen web view whose engine draws natively,
 * placed at that view's frame, and takes the rest away. update collects the widgets that should
 * show, adds and watches new ones, repositions each of them, then removes those it did not see
 * this time. The destructor uses remove as well.
 */
#include "platform/desktop/WebViewLayer.h"

#include "platform/desktop/NativeWebEngine.h"
#include "platform/desktop/PointerInput.h"
#include "platform/device/WebView.h"
#include "platform/ui/ViewVisibility.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace platform {
// The overlay is held by a reference, dropped in the destructor.
WebViewLayer::WebViewLayer(GtkOverlay* overlay, GtkWidget* above, PointerInput& pointer)
    : overlay_(GTK_OVERLAY(g_object_ref(overlay))), above_(above), pointer_(pointer) {}

bool WebViewLayer::showsNatively(const View& view) {
    const auto* web = dynamic_cast<const WebView*>(&view);
    return web && dynamic_cast<NativeWebEngine*>(&web->engine()) != nullptr;
}

WebViewLayer::~WebViewLayer() {
    // remove erases each entry, so the loop ends with the set empty.
    while (!placed_.empty())
        remove(*placed_.begin());
    g_object_unref(overlay_);
}

void WebViewLayer::update(Window* window) {
    std::set<GtkWidget*> current;
    // A null window leaves current empty, so every placed widget is removed.
    if (window) {
        for (const auto& view : window->findAll<WebView>()) {
            if (!showsNatively(*view) || !ViewVisibility::isOnScreen(*view))
                continue;
            GtkWidget* widget = static_cast<NativeWebEngine&>(view->engine()).widget();
            current.insert(widget);
            if (!placed_.count(widget)) {
                placed_.insert(GTK_WIDGET(g_object_ref(widget)));
                // Start alignment makes the margins set in place act as the widget's position.
                gtk_widget_set_halign(widget, GTK_ALIGN_START);
                gtk_widget_set_valign(widget, GTK_ALIGN_START);
                gtk_overlay_add_overlay(overlay_, widget);
                // Moved before `above` among the overlay's children, so it is drawn beneath the
                // canvas.
                gtk_widget_insert_before(widget, GTK_WIDGET(overlay_), above_);
                pointer_.watch(widget);
            }
            place(*view, widget);
        }
    }
    // Collected first, since remove erases from placed_.
    std::vector<GtkWidget*> gone;
    for (GtkWidget* widget : placed_)
        if (!current.count(widget))
            gone.push_back(widget);
    for (GtkWidget* widget : gone)
        remove(widget);
}

std::size_t WebViewLayer::shown() const {
    return placed_.size();
}

void WebViewLayer::place(WebView& view, GtkWidget* widget) {
    // Converting to a null view gives the frame in window coordinates.
    const Rect frame = view.convertRect(view.bounds(), nullptr);
    const int x = static_cast<int>(std::lround(frame.origin.x));
    const int y = static_cast<int>(std::lround(frame.origin.y));
    // Rounded to whole pixels, with a size of at least 1: a frame at (10.4, 20.6) sized 0.3 by 300
    // gives margins of 10 and 21 and a 1 by 300 request.
    const int width = std::max(1, static_cast<int>(std::lround(frame.size.width)));
    const int height = std::max(1, static_cast<int>(std::lround(frame.size.height)));
    if (gtk_widget_get_margin_start(widget) != x)
        gtk_widget_set_margin_start(widget, x);
    if (gtk_widget_get_margin_top(widget) != y)
        gtk_widget_set_margin_top(widget, y);
    int oldWidth = 0, oldHeight = 0;
    gtk_widget_get_size_request(widget, &oldWidth, &oldHeight);
    if (oldWidth != width || oldHeight != height)
        gtk_widget_set_size_request(widget, width, height);
}

void WebViewLayer::remove(GtkWidget* widget) {
    auto found = placed_.find(widget);
    if (found == placed_.end())
        return;
    // Unwatching first cancels a touch begun on the page.
    pointer_.unwatch(widget);
    // Taken out of the overlay only while it is still the overlay's child.
    if (gtk_widget_get_parent(widget) == GTK_WIDGET(overlay_))
        gtk_overlay_remove_overlay(overlay_, widget);
    placed_.erase(found);
    g_object_unref(widget);
}

} // namespace platform
