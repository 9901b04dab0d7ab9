#pragma once

#include "platform/device/WebEngine.h"

#include <memory>

namespace platform {

// WebKitGTK, loaded when the first web view wants an engine: its engine is a module of its own
// (pelorin-webkit.so), so a run that never opens a web page, headless or in the window, never
// maps WebKit and what it pulls in. The module is looked for next to the executable, then where
// the build put it; it stays loaded once in.
class WebKitModule {
public:
    // A new engine; null when the module cannot be loaded (logged), and WebView then falls
    // back to the fetching engine.
    static std::shared_ptr<WebEngine> makeEngine();
    // The entry point the module exports.
    static constexpr const char* entryPoint = "pelorin_webkit_make_engine";
    static constexpr const char* fileName = "pelorin-webkit.so";
};

} // namespace platform
