#include "platform/device/LocalNotificationScheduler.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <unicode/ucal.h>
#include <unicode/ustring.h>

namespace platform {
namespace {

constexpr double secondsPerDay = 86400;

// The same wall-clock time `days` days later in the zone (ICU knows its daylight saving).
double addDays(double date, int days, const std::string& timeZone) {
    UErrorCode status = U_ZERO_ERROR;
    std::vector<UChar> zone(timeZone.size() + 1);
    int32_t zoneLength = 0;
    if (!timeZone.empty())
        u_strFromUTF8(zone.data(), static_cast<int32_t>(zone.size()), &zoneLength, timeZone.c_str(),
                      static_cast<int32_t>(timeZone.size()), &status);
    UCalendar* calendar = ucal_open(timeZone.empty() ? nullptr : zone.data(), zoneLength,
                                    "en_US@calendar=gregorian", UCAL_GREGORIAN, &status);
    if (U_FAILURE(status)) {
        if (calendar)
            ucal_close(calendar);
        return date + days * secondsPerDay;
    }
    ucal_setMillis(calendar, date * 1000.0, &status);
    ucal_add(calendar, UCAL_DATE, days, &status);
    double result = ucal_getMillis(calendar, &status) / 1000.0;
    ucal_close(calendar);
    return U_FAILURE(status) ? date + days * secondsPerDay : result;
}

// The earliest daily occurrence that is still after `now`, for a clock set back.
double earliestDailyAfter(double fireDate, double now, const std::string& timeZone) {
    double earlier = addDays(fireDate, -1, timeZone);
    while (earlier > now) {
        fireDate = earlier;
        earlier = addDays(earlier, -1, timeZone);
    }
    return fireDate;
}

// The first daily occurrence strictly after `now`.
double nextDaily(double fireDate, double now, const std::string& timeZone) {
    if (fireDate > now)
        return fireDate;
    // Jump close first, so a reminder first dated years ago costs a step or two.
    int days = static_cast<int>(std::floor((now - fireDate) / secondsPerDay)) - 1;
    double next = days > 0 ? addDays(fireDate, days, timeZone) : fireDate;
    while (next <= now)
        next = addDays(next, 1, timeZone);
    return next;
}

// Far above 64 notifications with their user info; a larger file was not written by us.
constexpr std::size_t maxFileBytes = 1024 * 1024;

bool firesBefore(const LocalNotification& a, const LocalNotification& b) {
    return a.fireDate != b.fireDate ? a.fireDate < b.fireDate : a.identifier < b.identifier;
}

} // namespace

LocalNotificationScheduler::LocalNotificationScheduler(RunLoop& loop)
    : loop_(loop), self_(std::make_shared<LocalNotificationScheduler*>(this)) {
    wallClockObserver_ = loop_.observeWallClock([this](double jump) { wallClockJumped(jump); });
}

LocalNotificationScheduler::~LocalNotificationScheduler() {
    loop_.unobserveWallClock(wallClockObserver_);
    *self_ = nullptr;
    if (timer_)
        timer_->invalidate();
}

LocalNotificationScheduler& LocalNotificationScheduler::shared() {
    static LocalNotificationScheduler scheduler;
    return scheduler;
}

std::uint64_t LocalNotificationScheduler::schedule(LocalNotification notification) {
    notification.identifier = nextIdentifier_++;
    if (notification.repeatInterval == LocalNotification::Repeat::Day)
        notification.fireDate = nextDaily(notification.fireDate, loop_.now(), notification.timeZone);
    std::uint64_t identifier = notification.identifier;
    insert(std::move(notification));
    enforceCap();
    arm();
    changed();
    return identifier;
}

void LocalNotificationScheduler::insert(LocalNotification notification) {
    auto at = std::upper_bound(pending_.begin(), pending_.end(), notification, firesBefore);
    pending_.insert(at, std::move(notification));
}

void LocalNotificationScheduler::enforceCap() {
    if (pending_.size() <= maxPending)
        return;
    log("local notifications: " + std::to_string(pending_.size() - maxPending) +
        " dropped; at most 64 may be pending, the ones that fire last go");
    pending_.resize(maxPending);
}

void LocalNotificationScheduler::cancel(const LocalNotification& notification) {
    std::erase_if(pending_,
                  [&](const LocalNotification& n) { return n.identifier == notification.identifier; });
    arm();
    changed();
}

void LocalNotificationScheduler::cancelAll() {
    pending_.clear();
    arm();
    changed();
}

void LocalNotificationScheduler::arm() {
    if (timer_)
        timer_->invalidate();
    timer_.reset();
    if (pending_.empty())
        return;
    double delay = std::max(0.0, pending_.front().fireDate - loop_.now());
    std::weak_ptr<LocalNotificationScheduler*> self = self_;
    timer_ = loop_.after(delay, [self] {
        if (auto alive = self.lock(); alive && *alive)
            (*alive)->fireDue();
    });
}

void LocalNotificationScheduler::fireDue() {
    double now = loop_.now();
    // The timer runs on uptime while fire dates are wall time; allow for the rounding
    // between the two so a notification due now is never left for a later turn.
    constexpr double kTolerance = 0.001;
    std::vector<LocalNotification> due;
    while (!pending_.empty() && pending_.front().fireDate <= now + kTolerance) {
        due.push_back(std::move(pending_.front()));
        pending_.erase(pending_.begin());
    }
    // Daily ones go back in before anyone hears of the firing, so a handler that lists or
    // cancels sees them pending.
    for (const auto& fired : due)
        if (fired.repeatInterval == LocalNotification::Repeat::Day) {
            LocalNotification again = fired;
            // After its own date too: one fired inside the allowance must not come back today.
            again.fireDate = nextDaily(fired.fireDate, std::max(now, fired.fireDate), fired.timeZone);
            insert(std::move(again));
        }
    arm();
    if (!due.empty())
        changed();
    for (const auto& fired : due)
        hand(fired);
}

// A date that passed in the jump fires at once (a daily one then comes back at its next time);
// after a clock set back, a daily one rings at its next wall-clock time, not days later.
void LocalNotificationScheduler::wallClockJumped(double jump) {
    if (jump > 0)
        dropPassedInJump(loop_.now() - jump);
    if (jump < 0) {
        double now = loop_.now();
        std::vector<LocalNotification> all;
        all.swap(pending_);
        for (auto& notification : all) {
            if (notification.repeatInterval == LocalNotification::Repeat::Day)
                notification.fireDate = earliestDailyAfter(notification.fireDate, now, notification.timeZone);
            insert(std::move(notification));
        }
        changed();
    }
    arm();
}

// Waking in a ringing series would ring all it missed at once, each with its sound: of the
// one-offs that came due in the jump, the latest of each sound is enough.
void LocalNotificationScheduler::dropPassedInJump(double before) {
    const double now = loop_.now();
    std::set<std::string> sounds;
    std::size_t dropped = 0;
    for (auto at = pending_.rbegin(); at != pending_.rend();) {
        const bool passedInJump = at->repeatInterval == LocalNotification::Repeat::None &&
                                  at->fireDate > before && at->fireDate <= now;
        if (passedInJump && !sounds.insert(at->soundName).second) {
            at = std::make_reverse_iterator(pending_.erase(std::next(at).base()));
            ++dropped;
        } else {
            ++at;
        }
    }
    if (dropped == 0)
        return;
    log("local notifications: " + std::to_string(dropped) +
        " came due while the clock jumped; dropped, only the latest of each sound rings");
    changed();
}

void LocalNotificationScheduler::hand(const LocalNotification& notification) {
    if (isActive_ && isActive_()) {
        if (deliver_)
            deliver_(notification);
        return;
    }
    if (!presenter_) {
        log("local notifications: fired in the background with nothing to show it");
        return;
    }
    std::weak_ptr<LocalNotificationScheduler*> self = self_;
    presenter_->present(notification, [self, notification] {
        auto alive = self.lock();
        if (alive && *alive && (*alive)->deliver_)
            (*alive)->deliver_(notification);
    });
}

void LocalNotificationScheduler::keepIn(const std::filesystem::path& file) {
    if (file == file_)
        return;
    file_ = file;
    unreadInPlace_ = false;
    toldUnread_ = false;
    for (auto& notification : restored()) {
        notification.identifier = nextIdentifier_++;
        insert(std::move(notification));
    }
    enforceCap();
    arm();
    changed();
}

std::vector<LocalNotification> LocalNotificationScheduler::restored() {
    auto reading = AtomicFile::readWhole(file_, maxFileBytes);
    if (reading.missing)
        return {};
    std::string problem = reading.problem;
    if (reading.couldNotRead) {
        unreadInPlace_ = true;
        log("local notifications: " + file_.filename().string() + " could not be read (" + problem +
            "); left as it is, none armed again, and nothing saved over it in this run");
        return {};
    }
    std::vector<LocalNotification> kept;
    if (auto& text = reading.bytes) {
        Value entries = JsonReader::read(*text);
        problem = entries.is_array() ? "" : "not a JSON array";
        for (const Value& entry : entries.is_array() ? entries : Value::array()) {
            auto notification = LocalNotification::fromValue(entry);
            if (!notification) {
                problem = "an entry of another shape";
                break;
            }
            kept.push_back(std::move(*notification));
        }
    }
    if (!problem.empty()) {
        std::string moveError;
        auto aside = AtomicFile::setAside(file_, &moveError);
        unusableInPlace_ = !aside;
        log("local notifications: " + file_.filename().string() + " is unusable (" + problem + "); " +
            (aside ? "kept as " + aside->filename().string() : "could not be moved (" + moveError + ")") +
            ", none armed again");
        return {};
    }
    double now = loop_.now();
    auto passed = std::erase_if(kept, [now](const LocalNotification& n) {
        return n.repeatInterval == LocalNotification::Repeat::None && n.fireDate <= now;
    });
    if (passed > 0)
        log("local notifications: " + std::to_string(passed) +
            " came due while the app was not running; dropped");
    for (auto& n : kept)
        if (n.repeatInterval == LocalNotification::Repeat::Day)
            n.fireDate = nextDaily(n.fireDate, now, n.timeZone);
    return kept;
}

void LocalNotificationScheduler::reset() {
    if (timer_)
        timer_->invalidate();
    timer_.reset();
    pending_.clear();
    file_.clear();
    saveScheduled_ = false;
    unusableInPlace_ = false;
    unreadInPlace_ = false;
    toldUnread_ = false;
}

void LocalNotificationScheduler::changed() {
    if (file_.empty() || saveScheduled_)
        return;
    saveScheduled_ = true;
    // Once per turn: a ringing series is sixty schedulings in a row.
    std::weak_ptr<LocalNotificationScheduler*> self = self_;
    loop_.post([self] {
        if (auto alive = self.lock(); alive && *alive)
            (*alive)->save();
    });
}

void LocalNotificationScheduler::save() {
    if (!saveScheduled_ || file_.empty())
        return;
    saveScheduled_ = false;
    if (unreadInPlace_) {
        if (!toldUnread_)
            log("local notifications: not saving over " + file_.filename().string() +
                ", which could not be read");
        toldUnread_ = true;
        return;
    }
    // Never written over while it is there to be looked at, a link to nowhere included.
    std::error_code error;
    if (unusableInPlace_ &&
        std::filesystem::symlink_status(file_, error).type() != std::filesystem::file_type::not_found &&
        !AtomicFile::setAside(file_)) {
        log("local notifications: not saving over the unusable " + file_.filename().string());
        return;
    }
    unusableInPlace_ = false;
    Value entries = Value::array();
    for (const auto& n : pending_)
        entries.push_back(n.toValue());
    if (!AtomicFile::write(file_, entries.dump(-1, ' ', false, Value::error_handler_t::replace), 0600))
        log("local notifications: the pending notifications could not be kept; a restart loses the changes");
}

} // namespace platform
