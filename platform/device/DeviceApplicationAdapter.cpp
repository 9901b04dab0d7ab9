/*
 * Connects the scheduler, push client and application through lambdas that hold a raw Application
 * pointer, so the application must outlive both services. Notifications and payloads go straight
 * to the application, and opened addresses are sorted by scheme before anything is opened.
 */
#include "platform/device/DeviceApplicationAdapter.h"

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/device/LocalNotificationScheduler.h"
#include "platform/device/NavigationPolicy.h"
#include "platform/device/PhoneCall.h"
#include "platform/device/PushClient.h"
#include "platform/device/UrlOpener.h"
#include "platform/ui/Application.h"

namespace platform {

void DeviceApplicationAdapter::install(Application& application, LocalNotificationScheduler& scheduler,
                                       PushClient& push) {
    Application* app = &application;
    scheduler.setIsAppActive([app] { return app->applicationState() == ApplicationState::Active; });
    scheduler.setDeliveryHandler(
        [app](const LocalNotification& n) { app->receiveLocalNotification(dictionary(n)); });
    push.setPayloadHandler([app](const Value& payload) { app->receiveRemoteNotification(payload); });
    // The token is delivered on a later turn of the main loop, not inside the registration
    // request, so the application sees registration finish only after its request has returned.
    application.setRemoteRegistrationHandler([app] {
        RunLoop::main().post(
            [app] { app->didRegisterForRemoteNotifications(PushClient::localDeviceToken()); });
    });
    application.setOpenURLHandler([](const std::string& url) {
        // substr(4) drops the "tel:" prefix, so "tel:0123" passes "0123" to PhoneCall::call, and
        // that call's result becomes the handler's answer.
        if (NavigationPolicy::scheme(url) == "tel")
            return PhoneCall::call(std::string_view(url).substr(4));
        // The desktop's handler would open a file: or any registered scheme with whatever
        // program claims it; the app only ever opens web pages (its store page).
        if (!NavigationPolicy::opensInSystemBrowser(url)) {
            log("open URL: refused an address that is neither tel: nor a web page");
            return false;
        }
        return UrlOpener::shared()->openURL(url);
    });
}

void DeviceApplicationAdapter::install() {
    install(Application::shared(), LocalNotificationScheduler::shared(), PushClient::shared());
}

// The value from toValue gains an "identifier" key, which replaces any entry of that name it
// already had.
Value DeviceApplicationAdapter::dictionary(const LocalNotification& n) {
    Value dictionary = n.toValue();
    dictionary["identifier"] = n.identifier;
    return dictionary;
}

} // namespace platform
