// The one symbol of pelorin-webkit.so that the desktop host looks up (WebKitModule); the rest
// of the platform is the executable's, which exports it for the module.
#include "platform/desktop/WebKitWebEngine.h"

extern "C" __attribute__((visibility("default"))) platform::WebEngine* pelorin_webkit_make_engine() {
    return new platform::WebKitWebEngine();
}
