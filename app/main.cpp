// The worker app's process entry point: the app in a desktop window, or, from the command line,
// a snapshot of the first screen, the main-road tour, or a push handed to the running app.
#include "app/AppDelegate.h"
#include "app/MainRoadTour.h"
#include "platform/core/AppPaths.h"
#include "platform/core/RunLoop.h"
#include "platform/core/StartupProbe.h"
#include "platform/core/UserDefaults.h"
#include "platform/desktop/DesktopArguments.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/device/PushInbox.h"
#include "platform/render/Snapshot.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <cstdio>

using platform::DesktopArguments;

// Fontconfig and Pango keep their caches for the life of the process, and so does the C
// library the LOCPATH search list of the locale GTK sets; not our leaks.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libpango\nleak:libharfbuzz\nleak:__argz_add_sep\n";
}

// GCC 12's LeakSanitizer, tracking the thread-local blocks of libraries opened with dlopen,
// takes the 16 bytes before a block that starts 16 bytes into a page for a glibc header; there
// lies the allocator's own, so it now and then records a made-up range and its scan at exit
// crashes ("Tracer caught signal 11"). Untracked, the blocks are still scanned: they are heap
// blocks reached from each thread's descriptor.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

namespace {

// Long enough for the first screen's start-up work and its presentation to finish.
constexpr double settleSeconds = 1.0;

int pushToRunningApp(const DesktopArguments& arguments) {
    const auto socket = platform::PushInbox::socketPath(platform::AppPaths::runtime().string());
    return platform::PushInbox::sendFile(socket, arguments.pushFile);
}

int snapshotFirstScreen(const DesktopArguments& arguments, const std::shared_ptr<AppDelegate>& delegate) {
    platform::Screen::main().configure(arguments.screen);
    auto& application = platform::Application::shared();
    application.setDelegate(delegate);
    application.launch();
    // The first turn after the launch is where a window would paint its first frame.
    platform::RunLoop::main().post([] {
        if (auto window = platform::Window::keyWindow())
            window->layoutIfNeeded();
        platform::StartupProbe::firstFrame(platform::StartupProbe::laidOut);
    });
    platform::RunLoop::main().runUntil([] { return false; }, settleSeconds);
    auto window = platform::Window::keyWindow();
    if (window)
        window->layoutIfNeeded();
    const bool written = window && platform::render::snapshotWindow(*window, arguments.snapshotFile);
    application.terminate();
    if (!written) {
        std::fprintf(stderr, "pelorin-worker: cannot write %s\n", arguments.snapshotFile.c_str());
        return 1;
    }
    std::printf("%s\n", arguments.snapshotFile.c_str());
    return 0;
}

int openWindow(const DesktopArguments& arguments, const std::shared_ptr<AppDelegate>& delegate) {
    if (!platform::DesktopHost::hasDisplay()) {
        std::fputs(
            "pelorin-worker: no display to open a window on; --tour DIR plays the main road without one\n",
            stderr);
        return 1;
    }
    platform::Application::shared().setDelegate(delegate);
    platform::DesktopHost host(arguments);
    return host.run();
}

} // namespace

int main(int argc, char** argv) {
    const auto arguments = DesktopArguments::parse(argc, argv);
    if (arguments.help || !arguments.error.empty()) {
        if (!arguments.error.empty())
            std::fprintf(stderr, "pelorin-worker: %s\n", arguments.error.c_str());
        std::fputs(DesktopArguments::usage(), arguments.help ? stdout : stderr);
        return arguments.help ? 0 : 2;
    }
    platform::UserDefaults::standard().setArgumentDomain(arguments.defaults);
    if (!arguments.pushFile.empty())
        return pushToRunningApp(arguments);
    auto delegate = std::make_shared<AppDelegate>();
    if (!arguments.snapshotFile.empty())
        return snapshotFirstScreen(arguments, delegate);
    if (!arguments.tourFolder.empty())
        return MainRoadTour(arguments.screen, arguments.tourFolder).run(delegate);
    return openWindow(arguments, delegate);
}
