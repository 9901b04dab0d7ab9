#include "platform/core/StartupProbe.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace platform {

void StartupProbe::firstFrame(std::string_view kind) {
    if (!std::getenv(environmentVariable))
        return;
    const std::string line = std::string(marker) + std::string(kind) + "\n";
    [[maybe_unused]] const auto written = ::write(STDOUT_FILENO, line.data(), line.size());
    // Straight out: what the process took so far is the figure, not its tear-down.
    ::_exit(0);
}

} // namespace platform
