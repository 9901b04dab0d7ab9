#include "platform/desktop/GtkSoundOutput.h"

#include "platform/core/BuildInfo.h"
#include "platform/core/Log.h"

#include <functional>
#include <gtest/gtest.h>

using namespace platform;

namespace {

void spin(
    double seconds, const std::function<void()>& each = [] {}) {
    gint64 end = g_get_monotonic_time() + static_cast<gint64>(seconds * 1e6);
    while (g_get_monotonic_time() < end) {
        if (!g_main_context_iteration(nullptr, FALSE))
            g_usleep(1000);
        each();
    }
}

// Turns GLib's loop until `done` holds or `seconds` have passed.
bool spinUntil(const std::function<bool()>& done, double seconds) {
    const gint64 end = g_get_monotonic_time() + static_cast<gint64>(seconds * G_USEC_PER_SEC);
    while (!done() && g_get_monotonic_time() < end)
        spin(0.05);
    return done();
}

} // namespace

TEST(GtkSoundOutput, VibrationShakesTheContentAndPutsItBack) {
    if (!gtk_init_check())
        GTEST_SKIP() << "no display";
    GtkWidget* window = gtk_window_new();
    GtkWidget* content = gtk_label_new("content");
    gtk_widget_set_margin_start(content, 3);
    gtk_widget_set_margin_end(content, 5);
    gtk_window_set_child(GTK_WINDOW(window), content);
    gtk_window_present(GTK_WINDOW(window));
    spin(0.2);

    GtkSoundOutput output(GTK_WINDOW(window));
    output.vibrate();
    // Watched on every turn of the loop until the shake is over, however slow the machine.
    bool moved = false;
    const auto restored = [&] {
        return gtk_widget_get_margin_start(content) == 3 && gtk_widget_get_margin_end(content) == 5;
    };
    const gint64 end = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
    while (!(moved && restored()) && g_get_monotonic_time() < end)
        spin(0.01, [&] { moved = moved || gtk_widget_get_margin_start(content) != 3; });

    EXPECT_TRUE(moved);
    EXPECT_TRUE(restored());
    gtk_window_destroy(GTK_WINDOW(window));
    spin(0.05);
    output.vibrate(); // the window is gone: nothing happens
    output.playAlertTone();
}

// A sound that cannot play says so, whether the stream fails as it is made (GTK without a media
// module) or later (the module cannot open the file), and the stream lets itself go.
TEST(GtkSoundOutput, ASoundThatCannotPlayIsLogged) {
    if (!gtk_init_check())
        GTEST_SKIP() << "no display";
    std::string logged;
    ScopedLogSink sink([&](const std::string& line) { logged += line + "\n"; });
    GtkSoundOutput output(nullptr);
    output.playFile("/nonexistent/NewServiceOrders.wav");
    spinUntil([&] { return !logged.empty(); }, 5);
    EXPECT_NE(logged.find("sound: cannot play: "), std::string::npos) << logged;
    EXPECT_EQ(output.playing(), 0) << "a failed sound is let go";
}

// The alert sounds are WAV files; GTK's media backend with GStreamer's WAV reader plays them
// to their end (under Xvfb, with no sound card, into GStreamer's fallback sink).
TEST(GtkSoundOutput, TheAppsAlertSoundsPlayToTheirEnd) {
    if (!gtk_init_check())
        GTEST_SKIP() << "no display";
    std::string logged;
    ScopedLogSink sink([&](const std::string& line) { logged += line + "\n"; });
    GtkSoundOutput output(nullptr);
    for (const char* name :
         {"NewServiceOrders", "ServiceOrdersHaveBeenUpdated", "ServiceOrdersHaveBeenCanceled"})
        output.playFile(std::string(PELORIN_SOURCE_DIR) + "/resources/" + name + ".wav");
    EXPECT_EQ(output.playing(), 3);
    EXPECT_TRUE(spinUntil([&] { return output.playing() == 0; }, 30)) << "a sound never ended";
    EXPECT_EQ(logged.find("cannot play"), std::string::npos) << logged;
}
