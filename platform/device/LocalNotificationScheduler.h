#pragma once

#include "platform/core/RunLoop.h"
#include "platform/device/LocalNotification.h"
#include "platform/device/NotificationPresenter.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// Pending local notifications of the app, fired at their wall-clock dates: the timer runs on
// uptime, so it is aimed again whenever wall time jumps (a set clock, a sleep). While the app is
// active a firing notification goes to the delivery handler (the application delegate);
// otherwise to the presenter, and to the delivery handler once the person opens it.
class LocalNotificationScheduler {
public:
    // As on phones: beyond this many pending, the ones that would fire last are dropped.
    static constexpr std::size_t maxPending = 64;

    explicit LocalNotificationScheduler(RunLoop& loop = RunLoop::main());
    ~LocalNotificationScheduler();
    LocalNotificationScheduler(const LocalNotificationScheduler&) = delete;
    LocalNotificationScheduler& operator=(const LocalNotificationScheduler&) = delete;

    // The app's one scheduler, on the main run loop.
    static LocalNotificationScheduler& shared();

    // Where the app's pending notifications are kept, under AppPaths::library().
    static constexpr const char* fileName = "LocalNotifications.json";
    // Pending notifications outlive the process, as on phones. From here on they are kept in
    // the file (replaced atomically, 0600, once per turn that changed them); what the file
    // holds from an earlier run is armed again: a daily one at its next time after now, a
    // one-off whose time passed while the app was not running dropped, not fired late. A file
    // read whole that cannot be used is moved aside and logged; one the system could not read
    // stays, nothing of it is armed and nothing is saved over it in this run. Again with the
    // same file does nothing.
    void keepIn(const std::filesystem::path& file);
    // As a new process finds it: nothing pending, no file kept, no timer.
    void reset();

    // Returns the identifier given to the scheduled copy.
    std::uint64_t schedule(LocalNotification notification);
    // Cancels the pending notification with the same identifier.
    void cancel(const LocalNotification& notification);
    void cancelAll();
    // Pending notifications, soonest first.
    std::vector<LocalNotification> scheduled() const { return pending_; }

    using DeliveryHandler = std::function<void(const LocalNotification&)>;
    void setDeliveryHandler(DeliveryHandler handler) { deliver_ = std::move(handler); }
    void setIsAppActive(std::function<bool()> isActive) { isActive_ = std::move(isActive); }
    void setPresenter(std::shared_ptr<NotificationPresenter> presenter) { presenter_ = std::move(presenter); }

private:
    void insert(LocalNotification notification);
    void enforceCap();
    void arm();
    void fireDue();
    void wallClockJumped(double jump);
    // Of the one-offs due after `before` and by now, keeps the latest of each sound.
    void dropPassedInJump(double before);
    void hand(const LocalNotification& notification);
    void changed();
    void save();
    std::vector<LocalNotification> restored();

    RunLoop& loop_;
    std::vector<LocalNotification> pending_;
    std::shared_ptr<Timer> timer_;
    std::uint64_t nextIdentifier_ = 1;
    int wallClockObserver_ = 0;
    DeliveryHandler deliver_;
    std::function<bool()> isActive_;
    std::shared_ptr<NotificationPresenter> presenter_;
    // Empty until keepIn.
    std::filesystem::path file_;
    bool saveScheduled_ = false;
    bool unusableInPlace_ = false;
    // The file could not be read in this run.
    bool unreadInPlace_ = false;
    // The refused save over it was logged: once for the file, not every turn.
    bool toldUnread_ = false;
    // Lets a presenter's click outlive the scheduler safely.
    std::shared_ptr<LocalNotificationScheduler*> self_;
};

} // namespace platform
