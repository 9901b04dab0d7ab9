// The worker app's process entry point. Until the desktop host opens a window this runs the
// start-up headless on the real clock, lets the first turns of the loop settle, and exits;
// `--snapshot FILE.png` then writes the first screen as the phone would show it.
#include "app/AppDelegate.h"
#include "platform/core/RunLoop.h"
#include "platform/render/Snapshot.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <string>

namespace {

// The file named after "--snapshot", or "" when none is asked for.
std::string snapshotPath(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--snapshot") {
            return argv[i + 1];
        }
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    const std::string snapshot = snapshotPath(argc, argv);
    auto delegate = std::make_shared<AppDelegate>();
    auto& application = platform::Application::shared();
    application.setDelegate(delegate);
    application.launch();
    platform::RunLoop::main().runUntil([] { return false; }, 0.5);
    int status = 0;
    if (!snapshot.empty()) {
        auto window = application.keyWindow();
        status = window && platform::render::snapshotWindow(*window, snapshot) ? 0 : 1;
        std::fprintf(stderr, "pelorin-worker: %s %s\n", status == 0 ? "wrote" : "could not write",
                     snapshot.c_str());
    }
    application.terminate();
    if (snapshot.empty()) {
        std::puts(
            "pelorin-worker: headless start-up finished; the desktop window comes with the desktop host.");
    }
    return status;
}
