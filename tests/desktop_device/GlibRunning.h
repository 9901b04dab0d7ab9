#pragma once

#include <functional>
#include <glib.h>

// Turns GLib's default main context until `done` holds or the seconds pass; answers `done`.
inline bool runUntil(const std::function<bool()>& done, double seconds) {
    gint64 end = g_get_monotonic_time() + static_cast<gint64>(seconds * 1e6);
    while (!done() && g_get_monotonic_time() < end)
        if (!g_main_context_iteration(nullptr, FALSE))
            g_usleep(1000);
    return done();
}
