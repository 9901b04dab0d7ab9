#pragma once

#include <string_view>

namespace platform {

// Start-up measuring: with PELORIN_EXIT_AT_FIRST_FRAME set in the environment, the process
// writes "first frame: KIND" on its standard output at its first frame and ends there, so a
// benchmark can time process start to that frame and read the peak memory it took. Unset, the
// hosts run on as always; they report their first frame either way.
class StartupProbe {
public:
    static constexpr const char* environmentVariable = "PELORIN_EXIT_AT_FIRST_FRAME";
    static constexpr std::string_view marker = "first frame: ";
    static constexpr std::string_view painted = "painted";  // the window's first frame is on screen
    static constexpr std::string_view laidOut = "laid out"; // headless: the first screen is laid out

    // Called once by each host at its first frame.
    static void firstFrame(std::string_view kind);
};

} // namespace platform
