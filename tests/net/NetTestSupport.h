#pragma once

#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"

#include <optional>

// What one request ended with, collected by running the loop until a callback ran.
struct Outcome {
    std::optional<platform::HttpResponse> response;
    std::optional<platform::HttpError> error;
    int callbacks = 0;
};

inline Outcome sendAndWait(platform::RunLoop& loop, platform::HttpClient& client,
                           platform::HttpRequest request, double timeout = 10) {
    Outcome outcome;
    client.send(
        std::move(request),
        [&](const platform::HttpResponse& response) {
            outcome.response = response;
            ++outcome.callbacks;
        },
        [&](const platform::HttpError& error) {
            outcome.error = error;
            ++outcome.callbacks;
        });
    loop.runUntil([&] { return outcome.callbacks > 0; }, timeout);
    return outcome;
}

// The reply types the app's request wrapper accepts.
inline std::set<std::string> appContentTypes() {
    return {"application/json", "text/json", "text/javascript", "text/html", "text/css"};
}
