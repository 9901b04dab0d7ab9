#pragma once

#include "platform/device/NotificationPresenter.h"

#include <gtk/gtk.h>
#include <map>

namespace platform {

// Local notifications that fire while the window is in the background: a desktop
// notification (when it has a text) and its sound. Clicking it brings the window forward
// and hands the notification to the app.
class DesktopNotificationPresenter : public NotificationPresenter {
public:
    static constexpr const char* actionName = "open-local-notification";

    // The application must be registered; the window is brought forward on a click.
    DesktopNotificationPresenter(GtkApplication* application, GtkWindow* window);
    ~DesktopNotificationPresenter() override;
    DesktopNotificationPresenter(const DesktopNotificationPresenter&) = delete;
    DesktopNotificationPresenter& operator=(const DesktopNotificationPresenter&) = delete;

    void present(const LocalNotification& notification, std::function<void()> opened) override;

private:
    static void activated(GSimpleAction* action, GVariant* parameter, gpointer self);
    void playSound(const std::string& soundName);

    GtkApplication* application_;
    GtkWindow* window_;
    GSimpleAction* action_;
    std::map<std::uint64_t, std::function<void()>> waiting_;
};

} // namespace platform
