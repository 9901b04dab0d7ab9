/*
 * Runs one request through a transport and turns its outcome into one success or failure call.
 * start() rejects URLs without a host. Otherwise it hands the transport a completion that owns the
 * task, and complete() applies the status, content-type and JSON checks. Every finishing path goes
 * through markFinished(), which keeps the process-wide unfinished count exact. Each of those paths
 * moves one callback out and clears the other.
 */
#include "platform/net/HttpTask.h"

#include "platform/core/JsonReader.h"
#include "platform/core/RunLoop.h"

#include <atomic>
#include <curl/curl.h>

namespace platform {

namespace {

// Atomic: a caller may let its last task go on another thread.
std::atomic<long> liveTasks{0};
std::atomic<long> unfinishedTasks{0};

// Curl's own parser decides, so a URL the transport would refuse never reaches it. Curl
// reads "http:///path" as the host "path"; an empty host is refused here first.
bool hasHost(const std::string& url) {
    auto scheme = url.find("://");
    if (scheme == std::string::npos || url.size() == scheme + 3 || url[scheme + 3] == '/')
        return false;
    CURLU* handle = curl_url();
    char* host = nullptr;
    bool ok = curl_url_set(handle, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
              curl_url_get(handle, CURLUPART_HOST, &host, 0) == CURLUE_OK && host && *host;
    curl_free(host);
    curl_url_cleanup(handle);
    return ok;
}

} // namespace

HttpTask::HttpTask(HttpRequest request, Success success, Failure failure, RunLoop& loop)
    : request_(std::move(request)), success_(std::move(success)), failure_(std::move(failure)), loop_(loop) {
    liveTasks.fetch_add(1, std::memory_order_relaxed);
    unfinishedTasks.fetch_add(1, std::memory_order_relaxed);
}

HttpTask::~HttpTask() {
    // A task dropped before it finishes still leaves the unfinished count here.
    markFinished();
    liveTasks.fetch_sub(1, std::memory_order_relaxed);
}

long HttpTask::inFlightCount() {
    return unfinishedTasks.load(std::memory_order_relaxed);
}

long HttpTask::liveCount() {
    return liveTasks.load(std::memory_order_relaxed);
}

void HttpTask::markFinished() {
    // The flag makes this idempotent, so a second finish never counts down twice.
    if (!finished_)
        unfinishedTasks.fetch_sub(1, std::memory_order_relaxed);
    finished_ = true;
}

void HttpTask::start(const std::shared_ptr<HttpTransport>& transport) {
    if (!hasHost(request_.url)) {
        // Posted rather than called, so the failure never runs inside send() before the caller
        // holds the task.
        finishLater({HttpErrorCode::BadURL, "the URL is malformed or has no host", request_.url});
        return;
    }
    transport_ = transport;
    // The captured shared pointer keeps the task alive until the transport drops the completion;
    // transport_ stays weak, so the task never keeps the transport alive.
    transferId_ = transport->start(request_, [self = shared_from_this()](HttpTransport::Outcome outcome) {
        self->complete(std::move(outcome));
    });
}

void HttpTask::cancel() {
    if (finished_)
        return;
    if (auto transport = transport_.lock())
        transport->cancel(transferId_);
    // finishLater marks the task finished at once, so an outcome that still arrives returns early
    // in complete().
    finishLater({HttpErrorCode::Cancelled, "cancelled", request_.url});
}

void HttpTask::finishLater(HttpError error) {
    markFinished();
    loop_.post([self = shared_from_this(), error = std::move(error)] {
        // Moving the callback into a local and clearing the other releases both captures once this
        // call ends.
        auto failure = std::move(self->failure_);
        self->success_ = nullptr;
        if (failure)
            failure(error);
    });
}

void HttpTask::complete(HttpTransport::Outcome outcome) {
    if (finished_)
        return;
    if (auto* error = std::get_if<HttpError>(&outcome)) {
        fail(error->code, error->description);
        return;
    }
    auto& response = std::get<HttpResponse>(outcome);
    // A redirect such as 302, or a 304, fails here too.
    if (response.status < 200 || response.status > 299)
        return fail(HttpErrorCode::BadServerResponse,
                    "the server answered " + std::to_string(response.status));
    if (!request_.accepts(response.contentType))
        return fail(HttpErrorCode::CannotDecodeContentData,
                    "unaccepted content type \"" + response.contentType + "\"");
    if (request_.decodeJson) {
        // Invalid UTF-8 is a parse error here, never a throw.
        response.json = JsonReader::read(response.body);
        if (response.json.is_discarded())
            return fail(HttpErrorCode::InvalidJSON, "the reply is not valid JSON, or nests too deep");
    }
    succeed(std::move(response));
}

void HttpTask::succeed(HttpResponse response) {
    markFinished();
    // Taken out before the call, so a re-entrant path finds no callback to run a second time.
    auto success = std::move(success_);
    failure_ = nullptr;
    if (success)
        success(response);
}

void HttpTask::fail(int code, std::string description) {
    markFinished();
    auto failure = std::move(failure_);
    success_ = nullptr;
    if (failure)
        failure({code, std::move(description), request_.url});
}

} // namespace platform
