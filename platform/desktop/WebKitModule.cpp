/*
 * Finds and loads the WebKit module on the first request, looks up its entry point and builds
 * engines with it; the search runs once per process.
 */
#include "platform/desktop/WebKitModule.h"

#include "platform/core/Log.h"

#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {
namespace {

using MakeEngine = WebEngine* (*)();

std::vector<std::string> candidates() {
    std::vector<std::string> paths;
    std::error_code error;
    // The running executable's path, so the module next to it can be found; if it can't be read,
    // only the build path is tried.
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        paths.push_back((executable.parent_path() / WebKitModule::fileName).string());
    paths.push_back(PELORIN_WEBKIT_MODULE);
    return paths;
}

MakeEngine load() {
    std::string failures;
    for (const auto& path : candidates()) {
        // RTLD_NOW makes an unresolved symbol fail here rather than at a later call.
        if (void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            if (auto make = reinterpret_cast<MakeEngine>(dlsym(module, WebKitModule::entryPoint)))
                return make;
            failures += std::string(" ") + path + ": no entry point;";
            dlclose(module);
        } else {
            failures += std::string(" ") + dlerror() + ";";
        }
    }
    log("desktop: cannot load the web engine:" + failures);
    return nullptr;
}

} // namespace

std::shared_ptr<WebEngine> WebKitModule::makeEngine() {
    // Loaded once, on the first call; after a failure every call returns null without trying
    // again.
    static const MakeEngine make = load();
    return make ? std::shared_ptr<WebEngine>(make()) : nullptr;
}

} // namespace platform
