// The worker app's process entry point. Until the desktop host opens a window this runs the
// start-up headless on the real clock, lets the first turns of the loop settle, and exits;
// `--snapshot FILE` paints what the window then shows into a PNG.
#include "app/AppDelegate.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/render/Snapshot.h"
#include "platform/ui/Application.h"

#include <cstdio>
#include <string>
#include <vector>

// Fontconfig and Pango keep their caches for the life of the process; not our leaks.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libpango\nleak:libharfbuzz\n";
}

int main(int argc, char** argv) {
    std::string snapshot;
    std::vector<std::string> defaults;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--snapshot" && i + 1 < argc) {
            snapshot = argv[++i];
        } else if (argument.size() > 1 && argument[0] == '-' && argument[1] != '-' && i + 1 < argc) {
            defaults.push_back(argument);
            defaults.push_back(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: pelorin-worker [--snapshot FILE.png] [-DEFAULTSKEY VALUE]...\n");
            return 2;
        }
    }
    // "-KEY VALUE" overrides a user default for this run only.
    platform::UserDefaults::standard().setArgumentDomain(defaults);
    auto delegate = std::make_shared<AppDelegate>();
    auto& application = platform::Application::shared();
    application.setDelegate(delegate);
    application.launch();
    platform::RunLoop::main().runUntil([] { return false; }, 0.5);
    delegate->window->layoutIfNeeded();
    int status = 0;
    if (!snapshot.empty() && !platform::render::snapshotWindow(*delegate->window, snapshot)) {
        std::fprintf(stderr, "pelorin-worker: could not write %s\n", snapshot.c_str());
        status = 1;
    }
    application.terminate();
    std::puts("pelorin-worker: headless start-up finished; the desktop window comes with the desktop host.");
    return status;
}
