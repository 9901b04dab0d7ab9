#pragma once

#include "platform/core/Value.h"

#include <string>

namespace platform {

// A reply that passed the request's checks.
struct HttpResponse {
    long status = 0;
    std::string contentType; // the header as sent
    std::string body;
    Value json; // the decoded body when the request asked for JSON
};

} // namespace platform
