#pragma once

#include "platform/device/LocalNotification.h"

#include <functional>

namespace platform {

// Shows a notification that fires while the app is in the background (a desktop
// notification with its sound). `opened` runs when the person clicks it, after the app
// has been brought forward.
class NotificationPresenter {
public:
    virtual ~NotificationPresenter() = default;
    virtual void present(const LocalNotification& notification, std::function<void()> opened) = 0;
};

} // namespace platform
