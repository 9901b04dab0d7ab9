// Cold start of the headless app with a stored login, up to the first laid-out frame of the
// root container: the same AppDelegate steps a host runs, on fake services.
#include "app/AppDelegate.h"
#include "common/TRVNNames.h"
#include "common/TRVNTool.h"
#include "common/TRVNUserData.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/LocalNotificationScheduler.h"
#include "platform/device/LocationService.h"
#include "platform/net/HttpClient.h"
#include "platform/testing/FakeHttpTransport.h"
#include "platform/testing/FakeLocationSource.h"
#include "platform/testing/InMemoryCredentialStore.h"
#include "platform/testing/TemporaryFolder.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

// Linux reports ru_maxrss in kilobytes, so dividing by 1024 gives megabytes. It is the process's
// high-water mark since it started, covering the setup and every iteration, not what one start
// costs.
double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Everything before the loop is shared by all iterations: files under a temporary folder, a fake
// HTTP transport, a fake location source, an in-memory credential store, and a stored login record
// with saved credentials, which together stand for a worker who logged in before.
void ColdStartToFirstLaidOutFrame(benchmark::State& state) {
    platform::testing::TemporaryFolder folder;
    platform::AppPaths::setRoot(folder.path());
    platform::UserDefaults::standard().reload();
    platform::RunLoop::main().setClock(std::make_shared<platform::ManualClock>());
    platform::Screen::main().configure({375, 667}, 2);
    auto transport = std::make_shared<platform::testing::FakeHttpTransport>(platform::RunLoop::main());
    platform::HttpClient::setDefaultTransport(transport);
    platform::LocationService::setSource(std::make_shared<platform::testing::FakeLocationSource>());
    TRVNUserData::setCredentialStore(std::make_shared<platform::testing::InMemoryCredentialStore>());
    TRVNTool::setSomeObject(platform::Value{{"status", 0}, {"worker", {{"id", "17"}, {"account", "w01"}}}},
                            defaultsKey::loginInformation);
    TRVNUserData::saveLogin("w01", "secret1");

    // Each iteration resets process-wide state with the timer paused, times one launch up to a
    // laid-out window, then tears it down with the timer paused again.
    for (auto _ : state) {
        state.PauseTiming();
        // What a new process starts from.
        platform::Application::shared().reset();
        platform::NotificationCenter::defaultCenter().reset();
        platform::LocalNotificationScheduler::shared().cancelAll();
        TRVNUserData::reset();
        platform::UserDefaults::standard().reload();
        state.ResumeTiming();

        auto delegate = std::make_shared<AppDelegate>();
        platform::Application::shared().setDelegate(delegate);
        platform::Application::shared().launch();
        // Draining the run loop lets the work the launch posted run before the layout pass. The
        // forced layout then yields the first laid-out frame this benchmark measures.
        platform::RunLoop::main().runUntilIdle();
        delegate->window->layoutIfNeeded();
        // Reading the window's subview count keeps the compiler from treating the launch and
        // layout as unused.
        benchmark::DoNotOptimize(delegate->window->subviews().size());

        state.PauseTiming();
        // The application lets go of its delegate before the local reference is dropped. The drain
        // then runs whatever the teardown posted, so that work is not timed inside the next
        // launch.
        platform::Application::shared().reset();
        delegate.reset();
        platform::RunLoop::main().runUntilIdle();
        state.ResumeTiming();
    }
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
    // The start-up requests nobody answered hold their client, which holds the transport.
    transport->forgetInFlight();
    // The globals are cleared so later benchmarks in the same binary do not inherit these fakes.
    // The root is cleared before `folder` is destroyed at the end of the function.
    platform::HttpClient::setDefaultTransport(nullptr);
    platform::LocationService::setSource(nullptr);
    platform::AppPaths::setRoot({});
}
BENCHMARK(ColdStartToFirstLaidOutFrame)->Unit(benchmark::kMillisecond);

} // namespace
