/*
 * Runs the application's start-up and lifecycle. It builds the window and root navigation,
 * connects the local-notification scheduler, the push client and a logout observer to the
 * application, takes one location fix and offers an update prompt from analytics. Pushed notices
 * play sounds at once while the app is active (boolStatus, set on becoming active and cleared on
 * entering the background). Otherwise they become ringing local notifications, and a new-order
 * notice becomes a series every ringInterval seconds up to ringDuration. Ringing notifications are
 * told apart from daily reminders by their userInfo key, so clearing them leaves the reminders.
 * The local data store opens lazily on first use and is saved at termination.
 */
#include "app/AppDelegate.h"

#include "app/ViewController.h"
#include "common/TRVNNames.h"
#include "common/TRVNTool.h"
#include "common/TRVNUserData.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Bundle.h"
#include "platform/core/Calendar.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Number.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/AnalyticsClient.h"
#include "platform/device/LocalNotificationScheduler.h"
#include "platform/device/PushClient.h"
#include "platform/device/SystemSounds.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemVersion.h"

#include <algorithm>
#include <array>

using platform::Application;
using platform::Value;

namespace {

// The badge, sound and alert flags together, used both for push registration and for the user
// notification settings.
constexpr int allNotificationTypes =
    platform::PushClient::badge | platform::PushClient::sound | platform::PushClient::alert;

// Stored and sent as the server reads it, with a point whatever the locale.
std::string sixDecimals(double value) {
    // The %f format gives six digits after the point, so a latitude of 31.2 is stored as
    // "31.200000".
    return platform::Number::format("%f", value);
}

// Pairs the voice number read from a push's pjson with the bundle resource of its sound, named
// without the .wav extension.
struct Voice {
    long long voice;
    const char* resource;
};
// Which sound a pushed notice names.
constexpr std::array<Voice, 3> voices{{
    {10, "NewServiceOrders"},
    {11, "ServiceOrdersHaveBeenUpdated"},
    {12, "ServiceOrdersHaveBeenCanceled"},
}};

// The one sound scheduleRinging rings as a repeating series and creatLocationNotification records
// in newOrderSeries_.
constexpr const char* newOrderSound = "NewServiceOrders.wav";

// Daily reminders carry the start or end time defaults key as their userInfo key, while ringing
// notifications carry their delay in seconds as text.
bool isDailyReminder(const std::string& key) {
    return key == defaultsKey::startTime || key == defaultsKey::endTime;
}

// What clearLocationNotification cancels: ours, and not a daily reminder.
bool isRinging(const platform::LocalNotification& notification) {
    // A notification without userInfo is not a ringing one and is never cancelled here.
    return !notification.userInfo.is_null() &&
           !isDailyReminder(platform::textForKey(notification.userInfo, "key"));
}

// The description and failure reason logged when the data store cannot be opened.
constexpr const char* storeOpenFailure = "Failed to initialize the application's saved data";
constexpr const char* storeOpenReason =
    "There was an error creating or loading the application's saved data.";

// The error, then its details: one line that says what failed and why.
void logStoreError(const std::string& error, const Value& userInfo) {
    platform::log("Unresolved error " + error + ", " + userInfo.dump());
}

} // namespace

// Removes the observer that connectServices added, so no notice reaches a destroyed delegate.
AppDelegate::~AppDelegate() {
    platform::NotificationCenter::defaultCenter().removeObserver(logoutObserver_);
}

// Order matters here: the tags/alias callback is set before the user data loads, and
// connectServices installs the scheduler and payload handlers before the push client starts with
// the launch options.
bool AppDelegate::didFinishLaunchingWithOptions(Application& application, const Value& options) {
    window = platform::Window::make(platform::Screen::main().bounds());
    window->setBackgroundColor(platform::Color::white());
    window->makeKeyAndVisible();

    // The weak capture keeps the user data from holding the delegate alive; once the delegate is
    // gone the callback does nothing.
    TRVNUserData::setTagsAliasCallback(
        [weak = weak_from_this()](int code, const std::set<std::string>& tags, const std::string& alias) {
            if (auto self = weak.lock()) {
                self->tagsAliasCallback(code, tags, alias);
            }
        });
    TRVNUserData::sharedUserData().setData();

    // The root screen sits inside a navigation controller, which is what the window's root view
    // controller is afterwards.
    auto navigation = platform::NavigationController::make(std::make_shared<ViewController>());
    window->setRootViewController(navigation);

    connectServices(application);
    auto& push = platform::PushClient::shared();
    push.registerForRemoteNotificationTypes(allNotificationTypes);
    push.start(options);

    locationCurrent();
    TRVNUserData::addPushTag();
    startAnalytics();

    // Settings are only registered on system version 8.0 and later; their completion,
    // didRegisterUserNotificationSettings, then registers for remote notifications.
    if (platform::SystemVersion::number() >= 8.0) {
        application.registerUserNotificationSettings(Value{{"types", allNotificationTypes}});
    }
    return true;
}

void AppDelegate::connectServices(Application& application) {
    auto& scheduler = platform::LocalNotificationScheduler::shared();
    // The scheduler asks this closure whether the app is in front and hands due notifications to
    // the application as notificationValue builds them. Both closures hold the application by
    // reference, so it must outlive the scheduler's use of them.
    scheduler.setIsAppActive(
        [&application] { return application.applicationState() == platform::ApplicationState::Active; });
    scheduler.setDeliveryHandler([&application](const platform::LocalNotification& notification) {
        application.receiveLocalNotification(notificationValue(notification));
    });
    // What an earlier run left pending rings on, as on a phone, where they outlive the app.
    scheduler.keepIn(platform::AppPaths::library() / platform::LocalNotificationScheduler::fileName);
    // Payloads the push client receives are handed straight to the application.
    platform::PushClient::shared().setPayloadHandler(
        [&application](const Value& payload) { application.receiveRemoteNotification(payload); });
    // A logout in the background (a refused re-login) leaves nothing ringing for the worker who
    // left; in front, becoming active has already cancelled it.
    logoutObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        notice::viewControllerWillChange, [weak = weak_from_this()](const platform::Notification& note) {
            auto self = weak.lock();
            // The observer fires on every view controller change; only a notice whose object names
            // the logout cancels the ringing.
            if (self && platform::textForKey(note.object, notice::nameKey) == notice::logout)
                self->clearLocationNotification();
        });
}

void AppDelegate::startAnalytics() {
    auto& analytics = platform::AnalyticsClient::shared();
    // Analytics must be started before the update check, whose answer goes to appUpdate unless the
    // delegate is already gone.
    analytics.start(PELORIN_ANALYTICS_KEY, 1, "App Store");
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    analytics.checkUpdate([weak](const Value& answer) {
        if (auto self = weak.lock()) {
            self->appUpdate(answer);
        }
    });
    analytics.setAppVersion(
        platform::describe(platform::Bundle::main().infoValue("CFBundleShortVersionString")));
}

// With location restricted or denied, only the hint is shown and no service is made. Otherwise
// accuracy and a 10 metre distance filter are set before the service starts, with this delegate
// held weakly.
void AppDelegate::locationCurrent() {
    auto status = platform::LocationService::authorizationStatus();
    if (status == platform::LocationAuthorization::restricted ||
        status == platform::LocationAuthorization::denied) {
        TRVNUserData::sharedUserData().addAlertViewWithTitleMsg(locationHint);
        return;
    }
    platform::LocationService::setDesiredAccuracy(platform::LocationService::accuracyNearestTenMeters);
    platform::LocationService::setDistanceFilter(10);
    locationService = std::make_shared<platform::LocationService>();
    locationService->setDelegate(weak_from_this());
    locationService->startUserLocationService();
}

void AppDelegate::didUpdateUserLocation(platform::LocationService& service,
                                        const platform::UserLocation& location) {
    const auto& where = location.coordinate;
    // Two decimals are enough to follow what happened and say little about where the worker lives.
    platform::log(platform::Number::format("didUpdateUserLocation lat %.2f,long %.2f", where.latitude,
                                           where.longitude));
    // One fix is enough: the service stops on the first update. The coordinate is then stored
    // under the location defaults key as two six-decimal texts.
    service.stopUserLocationService();
    TRVNTool::setSomeObject(
        Value{{"lat", sixDecimals(where.latitude)}, {"long", sixDecimals(where.longitude)}},
        defaultsKey::location);
}

// Logs only; an absent heading is written as (none).
void AppDelegate::didUpdateUserHeading(platform::LocationService&, const platform::UserLocation& location) {
    platform::log("heading is " +
                  (location.heading ? platform::describe(*location.heading) : std::string("(none)")));
}

void AppDelegate::appUpdate(const Value& dic) {
    // Only an answer whose update value reads as YES shows a prompt; any other value or a missing
    // key does nothing.
    if (platform::describe(platform::objectForKey(dic, "update")) != "YES") {
        return;
    }
    strNewVersionUrl_ = PELORIN_STORE_URL;
    // The URL is stored before the alert shows, since clickedButtonAtIndex opens it when button
    // index 1 of this alert is chosen.
    auto alert = platform::AlertView::make("有可用的新版本" + platform::textForKey(dic, "version"),
                                           platform::textForKey(dic, "update_log"), weak_from_this(),
                                           "下次再说", {"立即更新"});
    // The tag lets clickedButtonAtIndex tell this alert from any other with the same delegate.
    alert->setTag(updateAlertTag);
    alert->show();
}

void AppDelegate::clickedButtonAtIndex(platform::AlertView& alertView, int buttonIndex) {
    if (alertView.tag() == updateAlertTag && buttonIndex == 1) {
        Application::shared().openURL(strNewVersionUrl_);
    }
}

void AppDelegate::applicationDidEnterBackground(Application&) {
    // With boolStatus cleared, later pushes schedule ringing instead of playing sounds; ringing
    // still pending is cancelled, and the daily reminders stay.
    boolStatus = false;
    clearLocationNotification();
}

void AppDelegate::applicationDidBecomeActive(Application& application) {
    // The orders tab's lists are the worker's; with nobody logged in there is nothing to ask for.
    if (TRVNUserData::sharedUserData().isLoggedIn()) {
        platform::NotificationCenter::defaultCenter().post(notice::order,
                                                           Value{{notice::typeKey, notice::refresh}});
    }
    // The badge is reset, and boolStatus is set so that pushes now play their sounds directly.
    // Ringing still pending is cancelled because the app is in front.
    application.setApplicationIconBadgeNumber(0);
    boolStatus = true;
    clearLocationNotification();
}

void AppDelegate::applicationWillTerminate(Application&) {
    saveContext();
}

void AppDelegate::didRegisterUserNotificationSettings(Application& application, const Value&) {
    // The second step of registration: remote notifications are asked for only once the settings
    // are registered.
    application.registerForRemoteNotifications();
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(Application&, const std::string& token) {
    platform::PushClient::shared().registerDeviceToken(token);
}

void AppDelegate::tagsAliasCallback(int, const std::set<std::string>&, const std::string&) {
    // The result code, tags and alias are ignored; whatever the outcome, the push client's current
    // registration ID is stored as the device token and synchronized at once.
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject(platform::PushClient::shared().registrationID(), defaultsKey::devToken);
    defaults.synchronize();
}

void AppDelegate::didReceiveRemoteNotification(Application&, const Value& userInfo) {
    // The push client handles the notice only on system version 7.0 and later; everything below
    // runs on every version.
    if (platform::SystemVersion::number() >= 7.0) {
        platform::PushClient::shared().handleRemoteNotification(userInfo);
    }
    // The socket of a desktop hands on whatever comes; nobody logged in means nobody to alert.
    if (!TRVNUserData::sharedUserData().isLoggedIn()) {
        platform::log("push: nobody is logged in; the notice is left alone");
        return;
    }
    const Value& aps = platform::objectForKey(userInfo, "aps");
    // pjson holds a JSON text; when it is missing or unreadable the result is a discarded value,
    // logged as (null), and the voice and tag are read from that.
    Value dic = platform::JsonReader::read(platform::describe(platform::objectForKey(userInfo, "pjson")));
    platform::log("dic is " + (dic.is_discarded() ? std::string("(null)") : dic.dump()));
    long long voice = platform::integerValue(platform::objectForKey(dic, "voice"));

    std::string soundName;
    std::string soundPath;
    // Voice 10 gives soundName "NewServiceOrders.wav" and the bundle path of that file. An unknown
    // voice leaves both empty, and a resource missing from the bundle leaves only the path empty.
    for (const auto& known : voices) {
        if (known.voice == voice) {
            soundName = std::string(known.resource) + ".wav";
            auto path = platform::Bundle::main().pathForResource(known.resource, "wav");
            soundPath = path ? path->string() : "";
        }
    }
    // In front, the sound plays now. In the background, a notice with tag 2 cancels the ringing
    // instead of adding to it, and any other notice schedules ringing. In every case the grab list
    // is told to refresh.
    if (boolStatus) {
        playAlert(soundPath);
    } else if (platform::integerValue(platform::objectForKey(dic, "tag")) == 2) {
        clearLocationNotification();
    } else {
        scheduleRinging(soundName, aps);
    }
    platform::NotificationCenter::defaultCenter().post(notice::grabSingle,
                                                       Value{{notice::typeKey, notice::refresh}});
}

void AppDelegate::playAlert(const std::string& soundPath) {
    auto& user = TRVNUserData::sharedUserData();
    auto& sounds = platform::SystemSounds::shared();
    // intVideo 1 turns sound on: the alert tone plays, then the notice's own sound if its path was
    // found. intVibration 1 adds a vibration independently.
    if (user.intVideo == 1) {
        sounds.play(platform::SystemSounds::alertTone);
        if (!soundPath.empty()) {
            // One sound id for the process, replaced on every push.
            static platform::SystemSounds::SoundID current = 0;
            // The previous sound is disposed before the new one is created, so at most one stays
            // created.
            if (current != 0) {
                sounds.dispose(current);
            }
            current = sounds.createSound(soundPath);
            sounds.play(current);
        }
    }
    if (user.intVibration == 1) {
        sounds.play(platform::SystemSounds::vibration);
    }
}

void AppDelegate::scheduleRinging(const std::string& soundName, const Value& aps) {
    // Only the new-order sound rings as a series. Any other notice, including one with no known
    // sound, becomes a single notification ringInterval seconds ahead.
    bool withSound = TRVNUserData::sharedUserData().intVideo == 1;
    if (soundName != newOrderSound) {
        creatLocationNotification(ringInterval, soundName, aps, withSound);
        return;
    }
    // A new notice replaces a series still ringing rather than piling sixty more on it; an order
    // update or cancellation still due rings all the same.
    cancelNewOrderSeries();
    // With ringInterval 2 and ringDuration 120 this schedules 60 notifications, at 2, 4, … up to
    // 120 seconds.
    for (int delay = ringInterval; delay <= ringDuration; delay += ringInterval) {
        creatLocationNotification(delay, soundName, aps, withSound);
    }
}

void AppDelegate::creatLocationNotification(int delay, const std::string& withName, const Value&,
                                            bool withIsSound) {
    auto& application = Application::shared();
    platform::LocalNotification notification;
    // Fires once, delay seconds from now.
    notification.fireDate = platform::Calendar::now() + delay;
    if (platform::SystemVersion::number() >= 8.0) {
        application.registerUserNotificationSettings(Value{{"types", allNotificationTypes}});
    }
    notification.repeatInterval = platform::LocalNotification::Repeat::None;
    notification.timeZone = "";
    // Only with sound on does the notification carry the sound's file name.
    if (withIsSound) {
        notification.soundName = withName;
    }
    // The delay as text becomes the key that isRinging uses to tell this from a daily reminder,
    // for example "4" for the second ring of a series.
    notification.userInfo = Value{{"key", std::to_string(delay)}};
    // When no room can be made, this notification is dropped, so a series can come out with fewer
    // than 60.
    if (!makeRoomForRinging()) {
        return;
    }
    auto identifier = platform::LocalNotificationScheduler::shared().schedule(std::move(notification));
    // Only new-order notifications are recorded, so cancelNewOrderSeries never touches an update
    // or cancellation ring.
    if (withName == newOrderSound) {
        newOrderSeries_.insert(identifier);
    }
}

void AppDelegate::cancelNewOrderSeries() {
    auto& scheduler = platform::LocalNotificationScheduler::shared();
    // Only notifications still pending with an identifier from the last series are cancelled; the
    // clear then forgets the rest of the identifiers.
    for (const auto& pending : scheduler.scheduled()) {
        if (newOrderSeries_.contains(pending.identifier)) {
            scheduler.cancel(pending);
        }
    }
    newOrderSeries_.clear();
}

// The platform keeps only so many pending and drops the ones that fire last, which would be the
// daily reminders: the ringing notification that fires last gives way instead, and with none to
// give way the new one is not scheduled.
bool AppDelegate::makeRoomForRinging() {
    auto& scheduler = platform::LocalNotificationScheduler::shared();
    auto pending = scheduler.scheduled();
    // Below maxPending there is room. At the limit, the pending list is searched from its back for
    // a ringing notification.
    if (pending.size() < platform::LocalNotificationScheduler::maxPending) {
        return true;
    }
    auto last = std::find_if(pending.rbegin(), pending.rend(), isRinging);
    if (last == pending.rend()) {
        platform::log("local notifications: no room for a ringing notification beside the reminders");
        return false;
    }
    scheduler.cancel(*last);
    return true;
}

void AppDelegate::didReceiveLocalNotification(Application& application, const Value& notification) {
    const Value& userInfo = platform::objectForKey(notification, "userInfo");
    std::string key = platform::textForKey(userInfo, "key");
    // Only a daily reminder that arrives while the app is active gets an alert. Every
    // notification, ringing ones included, is posted with its userInfo and takes one off the
    // badge.
    if (isDailyReminder(key) && application.applicationState() == platform::ApplicationState::Active) {
        platform::AlertView::make("", platform::textForKey(notification, "alertBody"), {},
                                  platform::textForKey(notification, "alertAction"))
            ->show();
    }
    platform::NotificationCenter::defaultCenter().post(notice::refreshIsWork, userInfo);
    application.setApplicationIconBadgeNumber(application.applicationIconBadgeNumber() - 1);
}

void AppDelegate::clearLocationNotification() {
    auto& scheduler = platform::LocalNotificationScheduler::shared();
    // Cancels every pending notification isRinging picks out, covering both series and single
    // rings, and leaves daily reminders and notifications without userInfo.
    for (const auto& pending : scheduler.scheduled()) {
        if (isRinging(pending)) {
            scheduler.cancel(pending);
        }
    }
}

Value AppDelegate::notificationValue(const platform::LocalNotification& notification) {
    // The keys mirror the notification's fields; didReceiveLocalNotification reads userInfo,
    // alertBody and alertAction back from them.
    return Value{{"fireDate", notification.fireDate},
                 {"timeZone", notification.timeZone},
                 {"soundName", notification.soundName},
                 {"alertBody", notification.alertBody},
                 {"alertAction", notification.alertAction},
                 {"userInfo", notification.userInfo},
                 {"applicationIconBadgeNumber", notification.applicationIconBadgeNumber}};
}

std::filesystem::path AppDelegate::applicationDocumentsDirectory() {
    return platform::AppPaths::documents();
}

LocalDataStore* AppDelegate::managedObjectContext() {
    // The open is tried only once: after a failure, later calls return null without retrying, and
    // saveContext then does nothing. The documents directory is made first so the store file can
    // be created in it.
    if (!contextTried_) {
        contextTried_ = true;
        std::string error;
        platform::AppPaths::ensureDirectory(applicationDocumentsDirectory());
        context_ = LocalDataStore::open(applicationDocumentsDirectory() / LocalDataStore::fileName, &error);
        if (!context_) {
            logStoreError("Error Domain=YOUR_ERROR_DOMAIN Code=9999 \"" + std::string(storeOpenFailure) +
                              "\"",
                          Value{{"NSLocalizedDescription", storeOpenFailure},
                                {"NSLocalizedFailureReason", storeOpenReason},
                                {"NSUnderlyingError", error}});
        }
    }
    return context_.get();
}

void AppDelegate::saveContext() {
    LocalDataStore* context = managedObjectContext();
    std::string error;
    // Saves only a store that opened and has changes; a failed save is logged with its error text.
    if (context && context->hasChanges() && !context->save(&error)) {
        logStoreError(error, Value{{"NSLocalizedDescription", error}});
    }
}
