#pragma once

#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"

#include <functional>
#include <optional>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Runs the body in a forked child inside a fresh network namespace (what `unshare -n`
// makes): no route anywhere and a loopback that is down. Returns the body's exit code, or
// nothing where the machine does not permit such a namespace.
inline std::optional<int> runWithoutANetwork(const std::function<int()>& body) {
    constexpr int kNoNamespace = 77;
    pid_t child = fork();
    if (child == 0) {
        if (unshare(CLONE_NEWNET) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
            _exit(kNoNamespace);
        _exit(body());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    if (WEXITSTATUS(status) == kNoNamespace)
        return std::nullopt;
    return WEXITSTATUS(status);
}

#define SKIP_WITHOUT_NAMESPACES(result)                                                                      \
    if (!(result))                                                                                           \
    GTEST_SKIP() << "this machine does not permit a private network namespace (unshare -n)"
