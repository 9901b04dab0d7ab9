#include "platform/desktop/DesktopHost.h"

#include "platform/core/Bundle.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/desktop/GlibRunLoopSource.h"
#include "platform/desktop/KeyboardInput.h"
#include "platform/desktop/PointerInput.h"
#include "platform/desktop/WebViewLayer.h"
#include "platform/desktop/WindowCanvas.h"
#include "platform/device/SessionBus.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <csignal>
#include <glib-unix.h>

namespace platform {
namespace {

constexpr const char* applicationId = "org.pelorin.worker";

std::string windowTitle() {
    Value name = Bundle::main().infoValue("CFBundleName");
    return name.is_string() ? name.get<std::string>() : "Pelorin";
}

} // namespace

bool DesktopHost::hasDisplay() {
    // A failed gtk_init_check() answers yes the second time; the display is what counts.
    return gtk_init_check() && gdk_display_get_default() != nullptr;
}

DesktopHost::DesktopHost(DesktopArguments arguments) : arguments_(std::move(arguments)) {}

DesktopHost::~DesktopHost() {
    if (isOpen())
        close();
}

bool DesktopHost::open() {
    if (isOpen())
        return true;
    if (!hasDisplay()) {
        log("desktop: no display to open a window on");
        return false;
    }
    Screen::main().configure(arguments_.screen);
    UserDefaults::standard().setArgumentDomain(arguments_.defaults);
    build();
    services_ = std::make_unique<DesktopServices>(application_, window_, arguments_.location);
    connectLifecycle();
    Application::shared().launch();
    sync();
    gtk_window_present(window_);
    gtk_widget_grab_focus(canvas_->widget());
    return true;
}

void DesktopHost::build() {
    // Not unique: a test instance and the person's own may run side by side; the push socket
    // already refuses a second listener.
    application_ = gtk_application_new(applicationId, G_APPLICATION_NON_UNIQUE);
    // Desktop notifications need the application registered on the session bus. Registering emits the
    // application's startup, which GTK wants behind it before a window joins; an application that never
    // registered keeps its window to itself.
    const bool registered = registerApplication();
    window_ = GTK_WINDOW(g_object_ref_sink(gtk_window_new()));
    if (registered)
        gtk_window_set_application(window_, application_);
    gtk_window_set_title(window_, windowTitle().c_str());
    gtk_window_set_resizable(window_, FALSE);
    canvas_ = std::make_unique<WindowCanvas>(arguments_.screen);
    gtk_widget_set_focusable(canvas_->widget(), TRUE);
    // Web pages' widgets lie between a white backdrop and the canvas, which leaves their areas
    // clear where no view lies over them and lets the pointer through there.
    overlay_ = GTK_OVERLAY(gtk_overlay_new());
    GtkWidget* backdrop = gtk_drawing_area_new();
    gtk_widget_set_size_request(backdrop, static_cast<int>(std::lround(arguments_.screen.width)),
                                static_cast<int>(std::lround(arguments_.screen.height)));
    gtk_drawing_area_set_draw_func(
        GTK_DRAWING_AREA(backdrop),
        [](GtkDrawingArea*, cairo_t* cr, int, int, gpointer) {
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_paint(cr);
        },
        nullptr, nullptr);
    gtk_overlay_set_child(overlay_, backdrop);
    gtk_overlay_add_overlay(overlay_, canvas_->widget());
    gtk_window_set_child(window_, GTK_WIDGET(overlay_));
    pointer_ = std::make_unique<PointerInput>(canvas_->widget(), [this] { sync(); });
    webViews_ = std::make_unique<WebViewLayer>(overlay_, canvas_->widget(), *pointer_);
    canvas_->setShownBelow(&WebViewLayer::showsNatively);
    source_ = std::make_unique<GlibRunLoopSource>(RunLoop::main());
    source_->setAfterTurn([this] { sync(); });
    keyboard_ = std::make_unique<KeyboardInput>(canvas_->widget(), [this] { sync(); });
    View::setDisplayObserver([this] { displayChanged(); });
}

bool DesktopHost::registerApplication() {
    // Without a bus there is nothing to register with, and GDBus would try to start one
    // through X11; so would GTK's accessibility for every window, and there is no
    // accessibility bus to talk to either.
    if (!SessionBus::isConfigured()) {
        log("desktop: no session bus; local notifications only ring");
        g_setenv("GTK_A11Y", "none", FALSE);
        return false;
    }
    GError* error = nullptr;
    if (!g_application_register(G_APPLICATION(application_), nullptr, &error)) {
        log(std::string("desktop: cannot register the application: ") + error->message);
        g_error_free(error);
        return false;
    }
    return true;
}

void DesktopHost::connectLifecycle() {
    g_signal_connect(window_, "notify::is-active", G_CALLBACK(activeChanged), this);
    g_signal_connect(window_, "close-request", G_CALLBACK(closeRequested), this);
    g_signal_connect(window_, "realize", G_CALLBACK(realized), this);
    g_signal_connect(window_, "map", G_CALLBACK(mapped), this);
    g_signal_connect(window_, "unmap", G_CALLBACK(unmapped), this);
}

void DesktopHost::sync() {
    auto window = Window::keyWindow();
    if (window)
        window->layoutIfNeeded();
    webViews_->update(window.get());
    keyboard_->sync();
}

// A view changed outside a turn of the loop (a test, a GTK callback): the frame is asked
// for, and the web views follow once the burst of changes is over.
void DesktopHost::displayChanged() {
    canvas_->invalidate();
    if (!syncing_)
        syncing_ = g_idle_add_full(
            G_PRIORITY_HIGH_IDLE,
            [](gpointer host) {
                static_cast<DesktopHost*>(host)->syncing_ = 0;
                static_cast<DesktopHost*>(host)->sync();
                return G_SOURCE_REMOVE;
            },
            this, nullptr);
}

int DesktopHost::run() {
    if (!open())
        return 1;
    loop_ = g_main_loop_new(nullptr, FALSE);
    // Ctrl-C or a kill takes the same way out as the close button.
    guint signals[] = {g_unix_signal_add(SIGINT, &DesktopHost::signalled, this),
                       g_unix_signal_add(SIGTERM, &DesktopHost::signalled, this)};
    g_main_loop_run(loop_);
    for (guint source : signals)
        g_source_remove(source);
    g_main_loop_unref(loop_);
    loop_ = nullptr;
    if (isOpen())
        close();
    return 0;
}

void DesktopHost::close() {
    if (!isOpen())
        return;
    if (!terminated_) {
        terminated_ = true;
        Application::shared().terminate();
    }
    shutDown();
}

void DesktopHost::shutDown() {
    for (guint* source : {&closing_, &syncing_}) {
        if (*source)
            g_source_remove(*source);
        *source = 0;
    }
    g_signal_handlers_disconnect_by_data(window_, this);
    if (surface_)
        g_signal_handlers_disconnect_by_data(surface_, this);
    View::setDisplayObserver(nullptr);
    services_.reset();
    webViews_.reset();
    pointer_.reset();
    keyboard_.reset();
    source_.reset();
    gtk_window_destroy(window_);
    g_object_unref(window_);
    window_ = nullptr;
    canvas_.reset();
    g_object_unref(application_);
    application_ = nullptr;
    surface_ = nullptr;
    if (loop_)
        g_main_loop_quit(loop_);
}

// Focus in: active; focus out: inactive. A window that comes back from the background
// becomes active through the foreground.
void DesktopHost::activeChanged(GtkWindow* window, GParamSpec*, gpointer) {
    if (gtk_window_is_active(window))
        Application::shared().becomeActive();
    else
        Application::shared().resignActive();
}

void DesktopHost::realized(GtkWidget* widget, gpointer data) {
    auto* self = static_cast<DesktopHost*>(data);
    self->surface_ = gtk_native_get_surface(GTK_NATIVE(widget));
    if (self->surface_ && GDK_IS_TOPLEVEL(self->surface_))
        g_signal_connect(self->surface_, "notify::state", G_CALLBACK(surfaceStateChanged), self);
}

void DesktopHost::surfaceStateChanged(GdkToplevel* toplevel, GParamSpec*, gpointer) {
    if (gdk_toplevel_get_state(toplevel) & GDK_TOPLEVEL_STATE_MINIMIZED)
        Application::shared().enterBackground();
    else
        Application::shared().enterForeground();
}

void DesktopHost::mapped(GtkWidget*, gpointer) {
    Application::shared().enterForeground();
}

void DesktopHost::unmapped(GtkWidget*, gpointer) {
    Application::shared().enterBackground();
}

gboolean DesktopHost::signalled(gpointer data) {
    closeRequested(nullptr, data);
    return G_SOURCE_CONTINUE;
}

gboolean DesktopHost::closeRequested(GtkWindow*, gpointer data) {
    auto* self = static_cast<DesktopHost*>(data);
    // Tear down on the next turn of GLib's loop, out of GTK's own signal emission.
    if (!self->closing_)
        self->closing_ = g_idle_add(
            [](gpointer host) {
                static_cast<DesktopHost*>(host)->closing_ = 0;
                static_cast<DesktopHost*>(host)->close();
                return G_SOURCE_REMOVE;
            },
            self);
    return TRUE;
}

} // namespace platform
