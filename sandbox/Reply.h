#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace sandbox {

// Status values of the reply envelope. The app tells only 0 and, on the duty switch,
// 401 apart; the others keep refusals readable in logs and tests.
enum ReplyStatus : int {
    kOk = 0,
    kRefused = 1,      // the order's state or the input does not allow the action
    kBadRequest = 400, // missing field, malformed or oversized form
    kUnknownWorker = 401,
    kNotFound = 404,
};

// A reply envelope: {"status": ..., "msg": ...} plus payload keys added by the caller.
nlohmann::json reply(int status, const std::string& msg);

} // namespace sandbox
