/*
 * The constructor installs the desktop implementations into the process-wide services, and the
 * destructor sets most of them back to none. The notification presenter and the sound output get
 * the application and window, so these must outlive the constructor's call. Whether the push
 * listener started and the credential store are kept for the host to read.
 */
#include "platform/desktop/DesktopServices.h"

#include "platform/core/AppPaths.h"
#include "platform/core/UserDefaults.h"
#include "platform/desktop/DesktopNotificationPresenter.h"
#include "platform/desktop/DesktopUrlOpener.h"
#include "platform/desktop/GtkSoundOutput.h"
#include "platform/desktop/WebKitModule.h"
#include "platform/device/AnalyticsClient.h"
#include "platform/device/CredentialStore.h"
#include "platform/device/DeviceApplicationAdapter.h"
#include "platform/device/FixedLocationSource.h"
#include "platform/device/LocalNotificationScheduler.h"
#include "platform/device/LocationService.h"
#include "platform/device/PushClient.h"
#include "platform/device/SystemSounds.h"
#include "platform/device/UrlOpener.h"
#include "platform/device/WebView.h"

namespace platform {
namespace {

// The location settings live in the user defaults, so "-location LAT,LNG" works too.
Value locationSettings() {
    // Only keys set in the user defaults are copied; with just "location" set the object has one
    // member, and an unset key is left out rather than stored as null.
    Value settings = Value::object();
    for (const char* key : {"location", "locationAuthorization"}) {
        Value value = UserDefaults::standard().objectForKey(key);
        if (!value.is_null())
            settings[key] = value;
    }
    return settings;
}

} // namespace

DesktopServices::DesktopServices(GtkApplication* application, GtkWindow* window,
                                 const std::string& locationArgument) {
    UrlOpener::setShared(std::make_shared<DesktopUrlOpener>());
    SystemSounds::shared().setOutput(std::make_shared<GtkSoundOutput>(window));
    LocalNotificationScheduler::shared().setPresenter(
        std::make_shared<DesktopNotificationPresenter>(application, window));
    WebView::setEngineFactory(&WebKitModule::makeEngine);
    // The command-line argument and the settings are both handed to the fixed source, which
    // decides between them.
    LocationService::setSource(FixedLocationSource::fromSettings(locationArgument, locationSettings()));
    AnalyticsClient::shared().setUpdateFile((AppPaths::library() / "update.json").string());
    DeviceApplicationAdapter::install();
    // Whether the listener opened in the runtime folder; read through isListeningForPushes.
    listening_ = PushClient::shared().listen(AppPaths::runtime().string());
    credentials_ = CredentialStore::makeDefault(AppPaths::library().string());
}

// Back to the headless services, so nothing is left pointing at a window that is gone.
DesktopServices::~DesktopServices() {
    PushClient::shared().close();
    // Clearing the presenter drops this side's ownership; once no owner remains, its destructor
    // withdraws waiting notifications and releases the application and window.
    LocalNotificationScheduler::shared().setPresenter(nullptr);
    // Sounds still playing keep their own share of the counter, so they end normally after the
    // output is gone.
    SystemSounds::shared().setOutput(nullptr);
    UrlOpener::setShared(nullptr);
    WebView::setEngineFactory(nullptr);
    LocationService::setSource(nullptr);
}

} // namespace platform
