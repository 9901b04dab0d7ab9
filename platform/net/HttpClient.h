#pragma once

#include "platform/net/HttpTask.h"

#include <memory>
#include <vector>

namespace platform {

class RunLoop;

// Sends requests through a transport and checks their replies: a status of 200-299, an
// accepted content type, and a body that decodes as JSON when asked. Cheap to create:
// one per caller is fine, and cancelAll() stops only what this one started.
class HttpClient {
public:
    // The process-wide transport (curl on the main loop unless replaced, e.g. by a fake).
    static std::shared_ptr<HttpTransport> defaultTransport();
    // Null restores the curl transport.
    static void setDefaultTransport(std::shared_ptr<HttpTransport> transport);

    HttpClient();
    HttpClient(std::shared_ptr<HttpTransport> transport, RunLoop& loop);

    std::shared_ptr<HttpTask> send(HttpRequest request, HttpTask::Success success, HttpTask::Failure failure);
    void cancelAll();
    RunLoop& loop() const { return loop_; }

private:
    std::shared_ptr<HttpTransport> transport_;
    RunLoop& loop_;
    std::vector<std::weak_ptr<HttpTask>> tasks_;
};

} // namespace platform
