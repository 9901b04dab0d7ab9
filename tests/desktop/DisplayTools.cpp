/*
 * Helpers for desktop tests on X11 with GTK. They pump the GLib main loop until a condition holds
 * or a deadline passes, and run external commands with captured output. They read window sizes and
 * pixels straight from the X server, serialize tests that share one display through a file lock,
 * and bind spare keycodes to extra keysyms for a while. The X helpers open their own short-lived
 * Xlib connection rather than GDK's. spinUntil is the waiting primitive that runCommand,
 * untilStill and ExtraKeys::waitUntilKnown build on.
 */
#include "DisplayTools.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gdk/x11/gdkx.h>
#include <glib.h>
#include <gtk/gtk.h>
#include <sys/file.h>
#include <unistd.h>

namespace desktoptest {

unsigned long xidOf(GtkWindow* window) {
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
    // Yields 0 when the window has no surface yet or the surface is not an X11 one.
    return surface && GDK_IS_X11_SURFACE(surface) ? gdk_x11_surface_get_xid(surface) : 0;
}

bool spinUntil(const std::function<bool()>& done, double seconds) {
    // The deadline is in microseconds; for example 1.5 seconds becomes 1,500,000.
    const gint64 end = g_get_monotonic_time() + static_cast<gint64>(seconds * 1e6);
    while (!done()) {
        if (g_get_monotonic_time() >= end)
            return done();
        // The iteration does not block; when nothing was dispatched it sleeps 2 ms instead of
        // busy-looping.
        if (!g_main_context_iteration(nullptr, FALSE))
            g_usleep(2000);
    }
    return true;
}

void spin(double seconds) {
    // The condition is never true, so the main loop runs for the whole duration.
    spinUntil([] { return false; }, seconds);
}

// Returns a default CommandResult when spawning fails or the timeout passes; otherwise it returns
// a success flag from the exit status together with everything written to stdout.
CommandResult runCommand(const std::vector<std::string>& argv, double timeout) {
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // g_spawn expects a null-terminated argv.
    args.push_back(nullptr);
    GPid pid = 0;
    gint out = -1;
    GError* error = nullptr;
    // DO_NOT_REAP_CHILD keeps the pid for the child watch below; only stdout is piped.
    if (!g_spawn_async_with_pipes(nullptr, args.data(), nullptr,
                                  GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr,
                                  nullptr, &pid, nullptr, &out, nullptr, &error)) {
        g_error_free(error);
        return {};
    }
    struct State {
        bool exited = false;
        gint status = 0;
    } state;
    // The watch fires during the main-loop iterations inside spinUntil, records the wait status
    // and releases the pid.
    g_child_watch_add(
        pid,
        [](GPid child, gint status, gpointer data) {
            auto* s = static_cast<State*>(data);
            s->exited = true;
            s->status = status;
            g_spawn_close_pid(child);
        },
        &state);
    std::string output;
    GIOChannel* channel = g_io_channel_unix_new(out);
    // Non-blocking mode makes drain return as soon as the pipe is empty instead of waiting for
    // more.
    g_io_channel_set_flags(channel, G_IO_FLAG_NONBLOCK, nullptr);
    auto drain = [&] {
        gchar buffer[4096];
        gsize read = 0;
        while (g_io_channel_read_chars(channel, buffer, sizeof buffer, &read, nullptr) ==
                   G_IO_STATUS_NORMAL &&
               read > 0)
            output.append(buffer, read);
    };
    const bool finished = spinUntil(
        [&] {
            // Reading while waiting keeps a full pipe from stalling the child before it can exit.
            drain();
            return state.exited;
        },
        timeout);
    // Picks up output written just before the exit was noticed.
    drain();
    g_io_channel_shutdown(channel, FALSE, nullptr);
    g_io_channel_unref(channel);
    if (!finished) {
        // On timeout the child is killed and briefly waited for, so the watch can reap it.
        kill(pid, SIGKILL);
        spinUntil([&] { return state.exited; }, 2);
        return {};
    }
    // The status check is true only for a normal exit with code 0.
    return {g_spawn_check_wait_status(state.status, nullptr) != FALSE, output};
}

bool haveProgram(const std::string& name) {
    gchar* path = g_find_program_in_path(name.c_str());
    g_free(path);
    // Only the pointer's nullness is used after g_free; nothing is read through it.
    return path != nullptr;
}

// Each channel is compared separately; tolerance 0 demands an exact match.
bool Rgb::near(Rgb o, int tolerance) const {
    return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance && std::abs(b - o.b) <= tolerance;
}

// Returns a default PixelSize when the display cannot be opened or the attributes query fails.
PixelSize windowSize(unsigned long windowId) {
    PixelSize size;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return size;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, windowId, &attributes))
        size = {attributes.width, attributes.height};
    XCloseDisplay(display);
    return size;
}

// A window that is gone or off screen makes XGetImage fail; Xlib's default handler would end
// the test process, so failures only leave the capture empty.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

bool samePixels(const WindowPixels& a, const WindowPixels& b) {
    // An empty first capture never counts as equal, so two failed captures are not mistaken for a
    // still window.
    if (a.empty() || a.width() != b.width() || a.height() != b.height())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!a.at(x, y).near(b.at(x, y), 0))
                return false;
    return true;
}

// Captures about every 0.1 s and succeeds once five captures in a row match their predecessor,
// roughly half a second unchanged; false if the deadline comes first.
bool untilStill(unsigned long windowId, double seconds) {
    WindowPixels last = WindowPixels::capture(windowId);
    int stillFrames = 0;
    return spinUntil(
        [&] {
            spin(0.1);
            WindowPixels now = WindowPixels::capture(windowId);
            stillFrames = samePixels(now, last) ? stillFrames + 1 : 0;
            last = std::move(now);
            return stillFrames >= 5;
        },
        seconds);
}

WindowPixels WindowPixels::capture(unsigned long windowId) {
    WindowPixels result;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return result;
    // The handler is the process's (GDK has its own): ours only while capturing.
    const auto previous = XSetErrorHandler(ignoreXError);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, windowId, &attributes)) {
        XImage* image =
            XGetImage(display, windowId, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (image) {
            result.width_ = attributes.width;
            result.height_ = attributes.height;
            // Row-major storage at index y*width+x; widening to size_t before multiplying keeps
            // large sizes from overflowing int.
            result.pixels_.resize(static_cast<std::size_t>(result.width_) * result.height_);
            for (int y = 0; y < result.height_; ++y)
                for (int x = 0; x < result.width_; ++x)
                    result.pixels_[static_cast<std::size_t>(y) * result.width_ + x] =
                        static_cast<std::uint32_t>(XGetPixel(image, x, y));
            XDestroyImage(image);
        }
    }
    // XSync makes pending errors arrive while ignoreXError is still installed.
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return result;
}

Rgb WindowPixels::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return {-1000, -1000, -1000};
    const std::uint32_t p = pixels_[static_cast<std::size_t>(y) * width_ + x];
    // Reads the value as 0xRRGGBB; for example 0x00FF8000 gives r=255, g=128, b=0.
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
            static_cast<int>(p & 0xff)};
}

DisplayLock::DisplayLock() {
    // Non-alphanumeric characters are replaced so the name is usable in a file name; ":0" becomes
    // "_0".
    std::string name = g_getenv("DISPLAY") ? g_getenv("DISPLAY") : "";
    for (char& c : name)
        if (!g_ascii_isalnum(c))
            c = '_';
    // One lock file per display, so only tests on the same display wait for each other.
    const std::string path = std::string(g_get_tmp_dir()) + "/pelorin-display-" + name + ".lock";
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Blocks until the exclusive lock is held, retrying when a signal interrupts; if open failed,
    // no lock is taken.
    if (fd_ >= 0)
        while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
}

DisplayLock::~DisplayLock() {
    if (fd_ >= 0)
        close(fd_); // lets the lock go
}

namespace {

std::vector<ExtraKeys::Keysym> unicodeKeysyms(const std::vector<char32_t>& characters) {
    std::vector<ExtraKeys::Keysym> keys;
    for (char32_t character : characters) {
        char name[16];
        std::snprintf(name, sizeof name, "U%04X", static_cast<unsigned>(character));
        // Unicode keysyms are 0x1000000 plus the code point; U+20AC becomes 0x10020AC, named
        // "U20AC".
        keys.push_back({0x1000000 + character, name});
    }
    return keys;
}

} // namespace

ExtraKeys::ExtraKeys(const std::vector<char32_t>& characters) : ExtraKeys(unicodeKeysyms(characters)) {}

// wanted_ keeps the requested count so waitUntilKnown can tell whether every keysym got a keycode.
ExtraKeys::ExtraKeys(const std::vector<Keysym>& keys) : wanted_(keys.size()) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    // The connection stays open for the object's lifetime so the destructor can undo the mapping.
    display_ = display;
    int first = 0, last = 0;
    XDisplayKeycodes(display, &first, &last);
    KeySym* map =
        XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &symbolsPerCode_);
    if (!map)
        return;
    // A keycode counts as unused only when every one of its symbol slots is NoSymbol.
    auto unused = [&](int code) {
        for (int i = 0; i < symbolsPerCode_; ++i)
            if (map[(code - first) * symbolsPerCode_ + i] != NoSymbol)
                return false;
        return true;
    };
    // From the top, where keyboards leave codes unused.
    std::size_t next = 0;
    for (int code = last; code >= first && next < keys.size(); --code) {
        if (!unused(code))
            continue;
        const KeySym sym = keys[next].value;
        // The keysym fills every column, so it is produced whatever modifiers are held.
        std::vector<KeySym> row(static_cast<std::size_t>(symbolsPerCode_), sym);
        XChangeKeyboardMapping(display, code, symbolsPerCode_, row.data(), 1);
        keycodes_.push_back(code);
        keysyms_.push_back(static_cast<unsigned>(sym));
        names_.push_back(keys[next++].name);
    }
    XFree(map);
    // Pushes the mapping changes to the server before the constructor returns.
    XSync(display, False);
}

ExtraKeys::~ExtraKeys() {
    auto* display = static_cast<Display*>(display_);
    if (!display)
        return;
    // Resets to NoSymbol only the keycodes this object claimed.
    std::vector<KeySym> none(static_cast<std::size_t>(symbolsPerCode_), NoSymbol);
    for (int code : keycodes_)
        XChangeKeyboardMapping(display, code, symbolsPerCode_, none.data(), 1);
    XCloseDisplay(display); // flushes
}

bool ExtraKeys::waitUntilKnown(double seconds) const {
    if (keysyms_.size() != wanted_)
        return false; // not enough spare keycodes
    return spinUntil(
        [&] {
            for (unsigned sym : keysyms_) {
                GdkKeymapKey* keys = nullptr;
                int count = 0;
                // GDK learns of mapping changes asynchronously; this waits until each keysym maps
                // to at least one key.
                const bool known = gdk_display_map_keyval(gdk_display_get_default(), sym, &keys, &count);
                g_free(keys);
                if (!known || count == 0)
                    return false;
            }
            return true;
        },
        seconds);
}

} // namespace desktoptest
