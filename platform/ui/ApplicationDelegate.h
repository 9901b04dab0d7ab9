#pragma once

#include "platform/core/Value.h"

#include <string>

namespace platform {

class Application;

// What the app's own delegate hears from the application; every callback is optional.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunchingWithOptions(Application&, const Value& options) {
        (void)options;
        return true;
    }
    virtual void applicationWillResignActive(Application&) {}
    virtual void applicationDidEnterBackground(Application&) {}
    virtual void applicationWillEnterForeground(Application&) {}
    virtual void applicationDidBecomeActive(Application&) {}
    virtual void applicationWillTerminate(Application&) {}
    // `settings` as given to registerUserNotificationSettings: {"types": bit set}.
    virtual void didRegisterUserNotificationSettings(Application&, const Value& settings) { (void)settings; }
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(Application&, const std::string& token) {
        (void)token;
    }
    virtual void didFailToRegisterForRemoteNotificationsWithError(Application&, const std::string& error) {
        (void)error;
    }
    virtual void didReceiveRemoteNotification(Application&, const Value& userInfo) { (void)userInfo; }
    // A local notification as a dictionary ("alertBody", "userInfo", "fireDate", ...).
    virtual void didReceiveLocalNotification(Application&, const Value& notification) { (void)notification; }
};

} // namespace platform
