#pragma once

#include "platform/ui/Size.h"

#include <string>
#include <vector>

namespace platform {

// The desktop executable's command line:
//   --screen 320x568|375x667|414x736   the phone screen (default 375x667)
//   --location LAT,LNG                 the fixed position the location service reports
//   --push FILE                        hand a pushed payload to the running app and exit
//   --snapshot FILE.png                render the first screen headless and exit
//   --tour DIR                         play the main road headless, one PNG per step
//   -KEY VALUE                         user defaults for this run only (-HOST_SET 127.0.0.1:8080)
struct DesktopArguments {
    Size screen{375, 667};
    std::string location;
    std::string pushFile;
    std::string snapshotFile;
    std::string tourFolder;
    bool help = false;
    // The -KEY VALUE pairs, in order, for UserDefaults::setArgumentDomain.
    std::vector<std::string> defaults;
    // Empty when the line made sense.
    std::string error;

    static DesktopArguments parse(const std::vector<std::string>& args);
    static DesktopArguments parse(int argc, char** argv);
    static const char* usage();
};

} // namespace platform
