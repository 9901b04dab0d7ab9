/*
 * Owns the process-wide transport and builds HttpTasks on it. send() starts each task but keeps
 * only a weak reference, so a task lives through its transfer rather than through the client, and
 * cancelAll() reaches just those still alive.
 */
#include "platform/net/HttpClient.h"

#include "platform/core/RunLoop.h"
#include "platform/net/CurlTransport.h"

#include <algorithm>

namespace platform {

namespace {

std::shared_ptr<HttpTransport>& installedTransport() {
    RunLoop::main(); // constructed first, so it outlives the transport that watches it
    static std::shared_ptr<HttpTransport> transport;
    return transport;
}

} // namespace

std::shared_ptr<HttpTransport> HttpClient::defaultTransport() {
    auto& transport = installedTransport();
    // Created lazily, so after setDefaultTransport(nullptr) the next call builds a fresh curl
    // transport.
    if (!transport)
        transport = std::make_shared<CurlTransport>(RunLoop::main());
    return transport;
}

void HttpClient::setDefaultTransport(std::shared_ptr<HttpTransport> transport) {
    installedTransport() = std::move(transport);
}

HttpClient::HttpClient() : HttpClient(defaultTransport(), RunLoop::main()) {}

HttpClient::HttpClient(std::shared_ptr<HttpTransport> transport, RunLoop& loop)
    : transport_(std::move(transport)), loop_(loop) {}

std::shared_ptr<HttpTask> HttpClient::send(HttpRequest request, HttpTask::Success success,
                                           HttpTask::Failure failure) {
    // Dropping expired and finished entries on each send keeps the list from growing with every
    // request.
    std::erase_if(tasks_, [](const auto& task) {
        auto alive = task.lock();
        return !alive || alive->isFinished();
    });
    auto task = std::make_shared<HttpTask>(std::move(request), std::move(success), std::move(failure), loop_);
    tasks_.push_back(task);
    task->start(transport_);
    return task;
}

void HttpClient::cancelAll() {
    // Moved out first, so the member list is empty afterwards and the loop walks a local copy.
    auto tasks = std::move(tasks_);
    for (auto& weak : tasks)
        if (auto task = weak.lock())
            task->cancel();
}

} // namespace platform
