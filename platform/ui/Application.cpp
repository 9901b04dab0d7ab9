/*
 * Process-wide application object that keeps the lifecycle state (Inactive, Active, Background)
 * and reports each transition and each notification event to a weakly held delegate. launch takes
 * effect once, telling didFinishLaunching before becoming active. enterBackground resigns active
 * first, and becomeActive from Background goes through enterForeground, so willEnterForeground is
 * always told before didBecomeActive.
 */
#include "platform/ui/Application.h"

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Window.h"

namespace platform {

Application& Application::shared() {
    static Application application;
    return application;
}

// Replaces every field with that of a newly constructed object, including the launched flag, the
// delegate and the handlers.
void Application::reset() {
    *this = Application();
}

template <class F> void Application::tell(F&& call) {
    // With no live delegate the event is dropped; the state changes still happen.
    if (auto delegate = delegate_.lock()) {
        call(*delegate);
    }
}

void Application::launch(const Value& options) {
    if (launched_) {
        return;
    }
    launched_ = true;
    state_ = ApplicationState::Inactive;
    tell([&](ApplicationDelegate& d) { d.didFinishLaunchingWithOptions(*this, options); });
    becomeActive();
}

void Application::resignActive() {
    if (state_ != ApplicationState::Active) {
        return;
    }
    tell([&](ApplicationDelegate& d) { d.applicationWillResignActive(*this); });
    // The state changes only after the delegate is told, so during willResignActive it still reads
    // Active.
    state_ = ApplicationState::Inactive;
}

void Application::enterBackground() {
    if (state_ == ApplicationState::Background) {
        return;
    }
    resignActive();
    // Set after resigning and before telling, so during didEnterBackground the state already reads
    // Background.
    state_ = ApplicationState::Background;
    tell([&](ApplicationDelegate& d) { d.applicationDidEnterBackground(*this); });
}

void Application::enterForeground() {
    if (state_ != ApplicationState::Background) {
        return;
    }
    tell([&](ApplicationDelegate& d) { d.applicationWillEnterForeground(*this); });
    state_ = ApplicationState::Inactive;
    becomeActive();
}

void Application::becomeActive() {
    if (state_ == ApplicationState::Active) {
        return;
    }
    if (state_ == ApplicationState::Background) {
        enterForeground();
        return;
    }
    state_ = ApplicationState::Active;
    tell([&](ApplicationDelegate& d) { d.applicationDidBecomeActive(*this); });
}

void Application::terminate() {
    // From Inactive or Background only willTerminate is told, and the state is left as it was.
    if (state_ == ApplicationState::Active) {
        resignActive();
    }
    tell([&](ApplicationDelegate& d) { d.applicationWillTerminate(*this); });
}

void Application::setApplicationIconBadgeNumber(long long number) {
    // Negative numbers are clamped to 0.
    badge_ = number < 0 ? 0 : number;
}

bool Application::openURL(const std::string& url) {
    // Recorded even when there is no handler and the call returns false.
    lastOpenedURL_ = url;
    if (!openURL_) {
        log("ui: no handler to open an address");
        return false;
    }
    return openURL_(url);
}

bool Application::canOpenURL(const std::string& url) const {
    // True for any non-empty address whenever a handler is set; the handler itself is not asked.
    return openURL_ != nullptr && !url.empty();
}

void Application::registerUserNotificationSettings(const Value& settings) {
    // The settings handler decides what is granted; without one, everything asked for is granted.
    Value granted = settingsHandler_ ? settingsHandler_(settings) : settings;
    currentSettings_ = granted;
    // The current settings change at once, but the delegate hears of them only on a later turn of
    // the main loop.
    RunLoop::main().post([this, granted] {
        tell([&](ApplicationDelegate& d) { d.didRegisterUserNotificationSettings(*this, granted); });
    });
}

void Application::registerForRemoteNotifications() {
    if (remoteHandler_) {
        remoteHandler_();
    }
}

void Application::didRegisterForRemoteNotifications(const std::string& deviceToken) {
    registeredRemote_ = true;
    tell([&](ApplicationDelegate& d) {
        d.didRegisterForRemoteNotificationsWithDeviceToken(*this, deviceToken);
    });
}

void Application::didFailToRegisterForRemoteNotifications(const std::string& error) {
    registeredRemote_ = false;
    tell([&](ApplicationDelegate& d) { d.didFailToRegisterForRemoteNotificationsWithError(*this, error); });
}

void Application::receiveRemoteNotification(const Value& userInfo) {
    tell([&](ApplicationDelegate& d) { d.didReceiveRemoteNotification(*this, userInfo); });
}

void Application::receiveLocalNotification(const Value& notification) {
    tell([&](ApplicationDelegate& d) { d.didReceiveLocalNotification(*this, notification); });
}

std::shared_ptr<Window> Application::keyWindow() const {
    return Window::keyWindow();
}

} // namespace platform
