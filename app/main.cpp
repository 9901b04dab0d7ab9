// The worker app's process entry point. Until the desktop host opens a window this runs the
// start-up headless on the real clock, lets the first turns of the loop settle, and exits.
#include "app/AppDelegate.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"

#include <cstdio>

int main() {
    auto delegate = std::make_shared<AppDelegate>();
    auto& application = platform::Application::shared();
    application.setDelegate(delegate);
    application.launch();
    platform::RunLoop::main().runUntil([] { return false; }, 0.5);
    application.terminate();
    std::puts("pelorin-worker: headless start-up finished; the desktop window comes with the desktop host.");
    return 0;
}
