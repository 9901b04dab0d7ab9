/*
 * Builds the status and message envelope that callers extend with payload.
 */
#include "sandbox/Reply.h"

namespace sandbox {

nlohmann::json reply(int status, const std::string& msg) {
    return {{"status", status}, {"msg", msg}};
}

} // namespace sandbox
