#pragma once

#include "platform/core/Value.h"
#include "platform/ui/ApplicationDelegate.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class Window;

enum class ApplicationState { Active, Inactive, Background };

// The one running application. Hosts drive its life cycle (launch, activation, background)
// and supply what only they can do (open an address, register for pushes).
class Application {
public:
    static Application& shared();
    // Back to a fresh, not yet launched application (tests).
    void reset();

    void setDelegate(std::weak_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_.lock(); }

    // Life cycle, as a host drives it.
    void launch(const Value& options = Value::object());
    void resignActive();
    void enterBackground();
    void enterForeground();
    void becomeActive();
    void terminate();
    ApplicationState applicationState() const { return state_; }
    bool isLaunched() const { return launched_; }

    long long applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(long long number);
    bool isNetworkActivityIndicatorVisible() const { return networkActivity_; }
    void setNetworkActivityIndicatorVisible(bool visible) { networkActivity_ = visible; }

    // Opening an address goes through the host's handler; without one nothing opens.
    using OpenURLHandler = std::function<bool(const std::string& url)>;
    void setOpenURLHandler(OpenURLHandler handler) { openURL_ = std::move(handler); }
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    const std::string& lastOpenedURL() const { return lastOpenedURL_; }

    // Notification permission. The host decides what is granted (all by default); the
    // delegate hears the result on a later turn of the main loop.
    enum NotificationType : int { None = 0, Badge = 1, Sound = 2, Alert = 4 };
    void registerUserNotificationSettings(const Value& settings);
    const Value& currentUserNotificationSettings() const { return currentSettings_; }
    using SettingsHandler = std::function<Value(const Value& requested)>;
    void setNotificationSettingsHandler(SettingsHandler handler) { settingsHandler_ = std::move(handler); }

    // Remote notifications: the host's push client answers through the two calls below.
    void registerForRemoteNotifications();
    bool isRegisteredForRemoteNotifications() const { return registeredRemote_; }
    using RemoteRegistrationHandler = std::function<void()>;
    void setRemoteRegistrationHandler(RemoteRegistrationHandler handler) {
        remoteHandler_ = std::move(handler);
    }
    void didRegisterForRemoteNotifications(const std::string& deviceToken);
    void didFailToRegisterForRemoteNotifications(const std::string& error);
    // Deliveries from the host.
    void receiveRemoteNotification(const Value& userInfo);
    void receiveLocalNotification(const Value& notification);

    std::shared_ptr<Window> keyWindow() const;

private:
    Application() = default;
    template <class F> void tell(F&& call);

    std::weak_ptr<ApplicationDelegate> delegate_;
    ApplicationState state_ = ApplicationState::Inactive;
    bool launched_ = false;
    long long badge_ = 0;
    bool networkActivity_ = false;
    OpenURLHandler openURL_;
    std::string lastOpenedURL_;
    Value currentSettings_ = Value{{"types", 0}};
    SettingsHandler settingsHandler_;
    RemoteRegistrationHandler remoteHandler_;
    bool registeredRemote_ = false;
};

} // namespace platform
