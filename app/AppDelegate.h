#pragma once

#include "app/LocalDataStore.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Value.h"
#include "platform/device/LocalNotification.h"
#include "platform/device/LocationService.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Window.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

// The application's delegate: start-up, the lifecycle, the location fix, the update
// prompt, and pushed and local notifications with their sounds and ringing series.
class AppDelegate : public platform::ApplicationDelegate,
                    public platform::LocationServiceDelegate,
                    public platform::AlertViewDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    static constexpr const char* locationHint = "\"设置->隐私->定位服务->Pelorin\"处开启定位服务";
    static constexpr int updateAlertTag = 1990;
    // New-order notices ring every 2 seconds for 2 minutes while the app is not in use.
    static constexpr int ringInterval = 2;
    static constexpr int ringDuration = 120;

    ~AppDelegate() override;

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::LocationService> locationService;
    bool boolStatus = false;
    const std::string& strNewVersionUrl() const { return strNewVersionUrl_; }

    // Start-up and lifecycle.
    bool didFinishLaunchingWithOptions(platform::Application& application,
                                       const platform::Value& options) override;
    void applicationWillResignActive(platform::Application&) override {}
    void applicationDidEnterBackground(platform::Application& application) override;
    void applicationWillEnterForeground(platform::Application&) override {}
    void applicationDidBecomeActive(platform::Application& application) override;
    void applicationWillTerminate(platform::Application& application) override;

    void locationCurrent();
    void didUpdateUserLocation(platform::LocationService& service,
                               const platform::UserLocation& location) override;
    void didUpdateUserHeading(platform::LocationService& service,
                              const platform::UserLocation& location) override;
    void didFailToLocateUser(platform::LocationService&, const std::string&) override {}

    void appUpdate(const platform::Value& dic);
    void clickedButtonAtIndex(platform::AlertView& alertView, int buttonIndex) override;

    // Push and local notifications.
    void didRegisterUserNotificationSettings(platform::Application& application,
                                             const platform::Value& settings) override;
    void didRegisterForRemoteNotificationsWithDeviceToken(platform::Application& application,
                                                          const std::string& token) override;
    void tagsAliasCallback(int resultCode, const std::set<std::string>& tags, const std::string& alias);
    void didReceiveRemoteNotification(platform::Application& application,
                                      const platform::Value& userInfo) override;
    void creatLocationNotification(int delay, const std::string& withName,
                                   const platform::Value& withUserInfo, bool withIsSound);
    void didReceiveLocalNotification(platform::Application& application,
                                     const platform::Value& notification) override;
    void clearLocationNotification();
    // A scheduled notification as the application hands it to its delegate.
    static platform::Value notificationValue(const platform::LocalNotification& notification);

    // The local data store, made on first use.
    static std::filesystem::path applicationDocumentsDirectory();
    LocalDataStore* managedObjectContext();
    void saveContext();

private:
    void connectServices(platform::Application& application);
    void startAnalytics();
    void playAlert(const std::string& soundPath);
    void scheduleRinging(const std::string& soundName, const platform::Value& aps);
    bool makeRoomForRinging();
    void cancelNewOrderSeries();

    std::string strNewVersionUrl_;
    // The pending notifications of the last new-order series, by the scheduler's identifiers:
    // the one thing a new series replaces. One from an earlier run is gone by the activation.
    std::set<std::uint64_t> newOrderSeries_;
    std::unique_ptr<LocalDataStore> context_;
    bool contextTried_ = false;
    platform::NotificationCenter::Token logoutObserver_ = 0;
};
