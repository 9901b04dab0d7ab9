/*
 * Each notification is sent to the desktop through the application, with a click routed back
 * through one application action carrying the notification's identifier. present plays the sound,
 * sends the notification when there is a body and the application is registered, and keeps the
 * opened callback under that identifier. activated brings the window forward and runs and removes
 * the matching callback. The destructor withdraws every notification still waiting and removes the
 * action.
 */
#include "platform/desktop/DesktopNotificationPresenter.h"

#include "platform/core/Bundle.h"
#include "platform/core/Log.h"
#include "platform/device/SystemSounds.h"

namespace platform {
namespace {

// For example, identifier 42 gives "local-42"; present and the destructor build the same id, so
// withdrawing finds what was sent.
std::string notificationId(std::uint64_t identifier) {
    return "local-" + std::to_string(identifier);
}

} // namespace

// The references taken on the application and window here are released in the destructor; the
// action's uint64 parameter is the notification identifier, so one action serves every
// notification.
DesktopNotificationPresenter::DesktopNotificationPresenter(GtkApplication* application, GtkWindow* window)
    : application_(GTK_APPLICATION(g_object_ref(application))), window_(GTK_WINDOW(g_object_ref(window))),
      action_(g_simple_action_new(actionName, G_VARIANT_TYPE_UINT64)) {
    g_signal_connect(action_, "activate", G_CALLBACK(activated), this);
    g_action_map_add_action(G_ACTION_MAP(application_), G_ACTION(action_));
}

DesktopNotificationPresenter::~DesktopNotificationPresenter() {
    // Disconnecting before anything is released keeps a late activation from reaching this object.
    g_signal_handlers_disconnect_by_data(action_, this);
    g_action_map_remove_action(G_ACTION_MAP(application_), actionName);
    // Their callbacks go away with this object, so a click on them could no longer open anything.
    for (const auto& [identifier, opened] : waiting_)
        g_application_withdraw_notification(G_APPLICATION(application_), notificationId(identifier).c_str());
    g_object_unref(action_);
    g_object_unref(window_);
    g_object_unref(application_);
}

void DesktopNotificationPresenter::present(const LocalNotification& notification,
                                           std::function<void()> opened) {
    // The sound comes before the checks below, so it plays even when nothing is shown.
    playSound(notification.soundName);
    // A notification without a text only rings, as on phones.
    if (notification.alertBody.empty())
        return;
    // Without registration there is no notification to send; the opened callback is dropped and
    // never stored.
    if (!g_application_get_is_registered(G_APPLICATION(application_))) {
        log("local notifications: the application is not registered; not shown");
        return;
    }
    Value name = Bundle::main().infoValue("CFBundleName");
    GNotification* shown = g_notification_new(name.is_string() ? name.get<std::string>().c_str() : "Pelorin");
    g_notification_set_body(shown, notification.alertBody.c_str());
    std::string action = std::string("app.") + actionName;
    g_notification_set_default_action_and_target_value(shown, action.c_str(),
                                                       g_variant_new_uint64(notification.identifier));
    g_application_send_notification(G_APPLICATION(application_),
                                    notificationId(notification.identifier).c_str(), shown);
    g_object_unref(shown);
    // A repeated identifier replaces the earlier callback, so only the latest one runs on a click.
    waiting_[notification.identifier] = std::move(opened);
}

void DesktopNotificationPresenter::activated(GSimpleAction*, GVariant* parameter, gpointer data) {
    auto* self = static_cast<DesktopNotificationPresenter*>(data);
    auto found = self->waiting_.find(g_variant_get_uint64(parameter));
    // The window comes forward even for an unknown identifier, such as a second click on a
    // notification already handled.
    gtk_window_present(self->window_);
    if (found == self->waiting_.end())
        return;
    // Taken out before it runs, so a callback that presents a notification with the same
    // identifier keeps its new entry.
    auto opened = std::move(found->second);
    self->waiting_.erase(found);
    if (opened)
        opened();
}

void DesktopNotificationPresenter::playSound(const std::string& soundName) {
    if (soundName.empty())
        return;
    if (soundName == LocalNotification::defaultSoundName)
        return SystemSounds::shared().play(SystemSounds::alertTone);
    // An empty type looks the name up as given, extension included.
    if (auto path = Bundle::main().pathForResource(soundName, ""))
        SystemSounds::shared().playFile(path->string());
    else
        log("local notifications: no sound " + soundName + " in the bundle");
}

} // namespace platform
