#pragma once

#include "platform/net/HttpError.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

#include <cstdint>
#include <functional>
#include <variant>

namespace platform {

// Moves bytes: sends a request and reports the raw reply or a transport failure, on the
// run loop. Status, content-type and JSON checks are the client's, so a fake transport
// goes through the same checks as the real one.
class HttpTransport {
public:
    using TransferId = std::uint64_t;
    using Outcome = std::variant<HttpResponse, HttpError>;
    using Completion = std::function<void(Outcome)>;

    virtual ~HttpTransport() = default;
    // Calls the completion once, later, on the loop, unless the transfer is cancelled.
    virtual TransferId start(const HttpRequest& request, Completion completion) = 0;
    // Drops the transfer; its completion is never called.
    virtual void cancel(TransferId id) = 0;
};

} // namespace platform
