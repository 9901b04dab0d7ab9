#pragma once

#include "platform/device/NotificationPresenter.h"

#include <vector>

namespace platform::testing {

// Keeps what would have been shown on the desktop; open() plays the person's click.
class RecordingNotificationPresenter : public NotificationPresenter {
public:
    void present(const LocalNotification& notification, std::function<void()> opened) override {
        shown.push_back(notification);
        clicks_.push_back(std::move(opened));
    }
    void open(std::size_t index) { clicks_.at(index)(); }

    std::vector<LocalNotification> shown;

private:
    std::vector<std::function<void()>> clicks_;
};

} // namespace platform::testing
