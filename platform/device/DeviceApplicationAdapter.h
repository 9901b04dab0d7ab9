#pragma once

#include "platform/core/Value.h"
#include "platform/device/LocalNotification.h"

namespace platform {

class Application;
class LocalNotificationScheduler;
class PushClient;

// The thin glue between the device services and the running application: firing local
// notifications and pushed payloads reach the application's delegate, remote registration
// answers with this machine's token, and opened addresses go to the system: tel: ones only
// after the dial-character check, others only when they are http or https.
class DeviceApplicationAdapter {
public:
    static void install(Application& application, LocalNotificationScheduler& scheduler, PushClient& push);
    // The shared application, scheduler and push client.
    static void install();

    // A notification as the application delegate receives it: "fireDate", "timeZone",
    // "repeatInterval" ("day" or "none"), "soundName", "alertBody", "alertAction",
    // "userInfo", "applicationIconBadgeNumber" and "identifier".
    static Value dictionary(const LocalNotification& notification);
};

} // namespace platform
