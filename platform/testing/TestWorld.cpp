/*
 * Puts the process-wide singletons into the state of a new process for one test, then undoes that
 * afterwards. The constructor points the app's paths at the test's root, reloads defaults, clears
 * notices and installs the given fake services. The destructor drains the main run loop, runs the
 * callbacks registered through atEnd, then detaches the fakes and clears the remaining singletons.
 */
#include "platform/testing/TestWorld.h"

#include "platform/core/AppPaths.h"
#include "platform/core/Bundle.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/LocalNotificationScheduler.h"
#include "platform/device/LocationService.h"
#include "platform/device/PushClient.h"
#include "platform/device/SystemSounds.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/SystemVersion.h"

namespace platform::testing {

TestWorld::TestWorld(const std::string& root, Services services) {
    AppPaths::setRoot(root);
    UserDefaults::standard().reload();
    NotificationCenter::defaultCenter().reset();
    SystemVersion::set("8.0");
    Bundle::main().resetInfoValues();
    HttpClient::setDefaultTransport(std::move(services.transport));
    LocationService::setSource(std::move(services.location));
    SystemSounds::shared().setOutput(std::move(services.sounds));
    // A new process's scheduler: nothing pending, nothing kept from another test's files.
    LocalNotificationScheduler::shared().reset();
    // A new process's push client: not started, no tags.
    PushClient::shared().close();
    PushClient::shared().setTags({}, "", {});
}

TestWorld::~TestWorld() {
    // Draining first lets work that is still posted run while the fakes and the test's root are in
    // place, before any of them are taken away.
    RunLoop::main().runUntilIdle();
    // Its files go with the test's folder.
    LocalNotificationScheduler::shared().reset();
    // Reverse order of registration, so a later restore undoes its change before an earlier change
    // it may have built on is undone.
    for (auto restore = restores_.rbegin(); restore != restores_.rend(); ++restore) {
        (*restore)();
    }
    HttpClient::setDefaultTransport(nullptr);
    LocationService::setSource(nullptr);
    SystemSounds::shared().setOutput(nullptr);
    NotificationCenter::defaultCenter().reset();
    Application::shared().reset();
    AppPaths::setRoot({});
}

void TestWorld::atEnd(std::function<void()> restore) {
    restores_.push_back(std::move(restore));
}

} // namespace platform::testing
