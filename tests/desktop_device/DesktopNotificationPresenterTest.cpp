/*
 * Checks the desktop notification presenter against a fake notification daemon on a private
 * session bus. The fake claims the notifications name, records each Notify call's summary and body
 * under ids counted from 1, and can emit ActionInvoked as a click would. The test presents one
 * notification with text and one with only a sound, checks that both ring, that only the first
 * reaches the daemon and that the window stays hidden. It then clicks: the first click runs the
 * callback and shows the window, and a second click on the same id delivers nothing. GTK is
 * started before the private bus, and the bus is stopped only after the daemon and application are
 * gone.
 */
#include "platform/desktop/DesktopNotificationPresenter.h"

#include "GlibRunning.h"
#include "platform/device/SystemSounds.h"
#include "platform/testing/RecordingSoundOutput.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace platform;

namespace {

// The fake serves just these members; Notify's fourth and fifth arguments (indices 3 and 4) are
// the summary and body that called reads.
const char* const daemonInterface = R"(<node><interface name="org.freedesktop.Notifications">
  <method name="Notify">
    <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
    <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
    <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
  </method>
  <method name="CloseNotification"><arg type="u" direction="in"/></method>
  <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
</interface></node>)";

// The desktop's notification daemon on a private session bus: keeps what it is asked to
// show and clicks on request, the way a person would.
class FakeNotificationDaemon {
public:
    struct Shown {
        std::string summary, body;
        guint32 id;
    };

    // A client connection to the private bus's address, registered as a message bus connection so
    // it can own a name.
    explicit FakeNotificationDaemon(const char* busAddress) {
        connection_ = g_dbus_connection_new_for_address_sync(
            busAddress,
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        node_ = g_dbus_node_info_new_for_xml(daemonInterface, nullptr);
        // The vtable is static because the registration keeps pointing at it; only method calls
        // are handled.
        static const GDBusInterfaceVTable table = {&FakeNotificationDaemon::called, nullptr, nullptr, {}};
        registration_ =
            g_dbus_connection_register_object(connection_, "/org/freedesktop/Notifications",
                                              node_->interfaces[0], &table, this, nullptr, nullptr);
        GVariant* reply = g_dbus_connection_call_sync(
            connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "RequestName", g_variant_new("(su)", "org.freedesktop.Notifications", 4u), G_VARIANT_TYPE("(u)"),
            G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
        // owned_ records only that RequestName answered; the code in the reply is not read.
        owned_ = reply != nullptr;
        if (reply)
            g_variant_unref(reply);
    }
    ~FakeNotificationDaemon() {
        // The object is unregistered before the node info it was registered from is freed, and the
        // connection is closed before its last reference goes.
        g_dbus_connection_unregister_object(connection_, registration_);
        g_dbus_node_info_unref(node_);
        g_dbus_connection_close_sync(connection_, nullptr, nullptr);
        g_object_unref(connection_);
    }

    bool isReady() const { return owned_; }
    void click(guint32 id) {
        g_dbus_connection_emit_signal(connection_, nullptr, "/org/freedesktop/Notifications",
                                      "org.freedesktop.Notifications", "ActionInvoked",
                                      g_variant_new("(us)", id, "default"), nullptr);
        // Flushing sends the signal before the test turns its loop to wait for delivery.
        g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
    }

    std::vector<Shown> shown;

private:
    static void called(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                       GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
        auto* self = static_cast<FakeNotificationDaemon*>(data);
        if (g_strcmp0(method, "Notify") != 0) {
            // Any method other than Notify, such as CloseNotification, gets an empty reply.
            g_dbus_method_invocation_return_value(invocation, nullptr);
            return;
        }
        const gchar *summary = nullptr, *body = nullptr;
        // "&s" borrows the strings from parameters; they are copied into std::string when pushed
        // below.
        g_variant_get_child(parameters, 3, "&s", &summary);
        g_variant_get_child(parameters, 4, "&s", &body);
        // Ids count from 1 in arrival order: the first Notify gets 1, the second 2.
        guint32 id = static_cast<guint32>(self->shown.size() + 1);
        self->shown.push_back({summary, body, id});
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
    }

    GDBusConnection* connection_ = nullptr;
    GDBusNodeInfo* node_ = nullptr;
    guint registration_ = 0;
    bool owned_ = false;
};

} // namespace

TEST(DesktopNotificationPresenter, ShowsAndRingsAndAClickBringsTheWindowForwardAndDelivers) {
    // The private bus needs the dbus-daemon program, so the test is skipped without it.
    gchar* daemonProgram = g_find_program_in_path("dbus-daemon");
    bool haveDaemon = daemonProgram != nullptr;
    g_free(daemonProgram);
    if (!haveDaemon)
        GTEST_SKIP() << "no dbus-daemon for a private session bus";
    g_setenv("GTK_A11Y", "none", TRUE);
    if (!gtk_init_check())
        GTEST_SKIP() << "no display";
    // A private session bus, so the test neither needs nor disturbs the desktop's own. (It
    // unsets DISPLAY, which is why GTK comes first.)
    GTestDBus* bus = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_up(bus);
    {
        FakeNotificationDaemon daemon(g_test_dbus_get_bus_address(bus));
        ASSERT_TRUE(daemon.isReady());
        // NON_UNIQUE lets the application register on the bus whatever other instance exists.
        GtkApplication* application =
            gtk_application_new("org.pelorin.worker.Test", G_APPLICATION_NON_UNIQUE);
        ASSERT_TRUE(g_application_register(G_APPLICATION(application), nullptr, nullptr));
        GtkWidget* window = gtk_window_new();
        auto sounds = std::make_shared<platform::testing::RecordingSoundOutput>();
        SystemSounds::shared().setOutput(sounds);
        std::vector<std::uint64_t> opened;
        {
            // The presenter lives in an inner scope so it is gone before the sound output is
            // cleared and the window destroyed.
            DesktopNotificationPresenter presenter(application, GTK_WINDOW(window));
            LocalNotification order;
            order.identifier = 7;
            order.alertBody = "您有新的订单";
            order.soundName = LocalNotification::defaultSoundName;
            LocalNotification silentText;
            silentText.identifier = 8; // rings only: no text, nothing shown
            silentText.soundName = LocalNotification::defaultSoundName;
            presenter.present(order, [&] { opened.push_back(7); });
            presenter.present(silentText, [&] { opened.push_back(8); });

            ASSERT_TRUE(runUntil([&] { return !daemon.shown.empty(); }, 5)) << "nothing reached the daemon";
            EXPECT_EQ(daemon.shown[0].body, "您有新的订单");
            // Both notifications ring, although only the one with text is shown.
            EXPECT_EQ(sounds->played, (std::vector<std::string>{"tone", "tone"}));
            EXPECT_TRUE(opened.empty());
            EXPECT_FALSE(gtk_widget_get_visible(window));

            runUntil([] { return false; }, 0.2); // the daemon's answer (the id) reaches the app
            daemon.click(daemon.shown[0].id);
            EXPECT_TRUE(runUntil([&] { return !opened.empty(); }, 5)) << "the click was not delivered";
            EXPECT_TRUE(gtk_widget_get_visible(window)) << "the click must bring the window forward";
            // The first click consumed the waiting callback, so the second one finds nothing to
            // deliver.
            daemon.click(daemon.shown[0].id); // a second click finds nothing waiting
            runUntil([] { return false; }, 0.2);
            EXPECT_EQ(opened, std::vector<std::uint64_t>{7});
            // The sound-only notification never reached the daemon.
            EXPECT_EQ(daemon.shown.size(), 1u);
        }
        SystemSounds::shared().setOutput(nullptr);
        gtk_window_destroy(GTK_WINDOW(window));
        // GTK's start-up calls on the bus hold the application (and so the connection) a
        // while longer; the connection must not end the process when the bus goes.
        g_dbus_connection_set_exit_on_close(g_application_get_dbus_connection(G_APPLICATION(application)),
                                            FALSE);
        g_object_unref(application);
    }
    // Stopped without waiting for the process's connection to it to be freed, which GLib's
    // g_test_dbus_down would do for up to 30 s; the object stays until the process ends.
    g_test_dbus_stop(bus);
    // A static holding the pointer keeps the bus object referenced for the rest of the process.
    static GTestDBus* stopped = bus;
    (void)stopped;
}
