#include "platform/core/Check.h"

#include "platform/core/Log.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace platform {

void checkFailed(const char* condition, const char* message, const char* file, int line) {
    log(std::string("check failed: ") + message + " (" + condition + ") at " + file + ":" +
        std::to_string(line));
    std::abort();
}

bool isMainThread() {
    // The first thread's id is the process id.
    return gettid() == getpid();
}

} // namespace platform
