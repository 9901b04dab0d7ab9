#pragma once

#include "platform/desktop/DesktopArguments.h"

#include <gtk/gtk.h>
#include <memory>

namespace platform {

class DesktopServices;
class GlibRunLoopSource;
class KeyboardInput;
class PointerInput;
class WebViewLayer;
class WindowCanvas;

// The app in a real window: a GTK window of the phone's screen size that shows the key window,
// GLib's main loop driving the main run loop on the real clock, the mouse as a finger, keys
// through the input method into the focused text input, the window's focus, minimising and closing as the
// application's life cycle, web views over the window and the desktop device services installed.
class DesktopHost {
public:
    explicit DesktopHost(DesktopArguments arguments);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Configures the screen and the run's defaults, installs the desktop services, launches
    // the application (whose delegate makes the key window) and shows it. False without a
    // display. The application's delegate must be set before.
    bool open();
    // Whether GTK can open a window here (initialises GTK the first time).
    static bool hasDisplay();
    // Open, then GLib's main loop until the window is closed. The exit status.
    int run();
    // The window's close button: the application's termination path, then the window goes.
    void close();
    bool isOpen() const { return window_ != nullptr; }

    GtkWindow* gtkWindow() const { return window_; }
    GtkApplication* gtkApplication() const { return application_; }
    WindowCanvas& canvas() const { return *canvas_; }
    GlibRunLoopSource& loopSource() const { return *source_; }
    WebViewLayer& webViews() const { return *webViews_; }
    DesktopServices& services() const { return *services_; }

private:
    void build();
    // On the session bus, where desktop notifications go; false without one.
    bool registerApplication();
    void connectLifecycle();
    // After every turn of the run loop and every input event: layout, web views, text focus.
    void sync();
    void displayChanged();
    void shutDown();
    static void activeChanged(GtkWindow*, GParamSpec*, gpointer self);
    static void surfaceStateChanged(GdkToplevel*, GParamSpec*, gpointer self);
    static void realized(GtkWidget*, gpointer self);
    static void mapped(GtkWidget*, gpointer self);
    static void unmapped(GtkWidget*, gpointer self);
    static gboolean closeRequested(GtkWindow*, gpointer self);
    static gboolean signalled(gpointer self);

    DesktopArguments arguments_;
    GtkApplication* application_ = nullptr;
    GtkWindow* window_ = nullptr;
    GtkOverlay* overlay_ = nullptr;
    GMainLoop* loop_ = nullptr;
    GdkSurface* surface_ = nullptr;
    std::unique_ptr<WindowCanvas> canvas_;
    std::unique_ptr<GlibRunLoopSource> source_;
    std::unique_ptr<PointerInput> pointer_;
    std::unique_ptr<KeyboardInput> keyboard_;
    std::unique_ptr<WebViewLayer> webViews_;
    std::unique_ptr<DesktopServices> services_;
    guint closing_ = 0;
    guint syncing_ = 0;
    bool terminated_ = false;
};

} // namespace platform
