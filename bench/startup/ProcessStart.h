#pragma once

#include <map>
#include <string>
#include <vector>

namespace startupbench {

// One process started, timed from the spawn to the first-frame line on its standard output,
// then reaped for its peak resident memory.
class ProcessStart {
public:
    struct Figures {
        double seconds = 0;  // spawn to the first-frame line
        double peakMB = 0;   // peak resident set of the whole run (wait4)
        std::string failure; // empty when the line came and the process ended with status 0
    };

    // The environment is this process's own with `environment` over it.
    static Figures run(const std::vector<std::string>& command,
                       const std::map<std::string, std::string>& environment, double timeoutSeconds);
};

} // namespace startupbench
