#pragma once

namespace platform {

// The desktop's session message bus, asked about without ever connecting.
class SessionBus {
public:
    // Whether one is configured: DBUS_SESSION_BUS_ADDRESS, or $XDG_RUNTIME_DIR/bus. Without
    // either GDBus would try to autolaunch a bus through X11, which can block.
    static bool isConfigured();
};

} // namespace platform
