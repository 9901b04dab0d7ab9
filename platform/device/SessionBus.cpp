/*
 * Reports a bus when DBUS_SESSION_BUS_ADDRESS is non-empty or a "bus" entry exists under a
 * non-empty XDG_RUNTIME_DIR, checked with stat alone.
 */
#include "platform/device/SessionBus.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace platform {

bool SessionBus::isConfigured() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    return runtime && *runtime && stat((std::string(runtime) + "/bus").c_str(), &info) == 0;
}

} // namespace platform
