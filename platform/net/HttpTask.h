#pragma once

#include "platform/net/HttpTransport.h"

#include <functional>
#include <memory>

namespace platform {

class RunLoop;

// One request in flight. The transfer holds the task, and the task holds the callbacks,
// so a caller need not keep it; exactly one callback runs, on the loop.
class HttpTask : public std::enable_shared_from_this<HttpTask> {
public:
    using Success = std::function<void(const HttpResponse&)>;
    using Failure = std::function<void(const HttpError&)>;

    HttpTask(HttpRequest request, Success success, Failure failure, RunLoop& loop);
    ~HttpTask();
    HttpTask(const HttpTask&) = delete;
    HttpTask& operator=(const HttpTask&) = delete;

    // In the whole process: tasks not yet finished, and tasks not yet destroyed. Either one
    // growing over a long run is a request that never ends or a task that is never let go.
    static long inFlightCount();
    static long liveCount();

    // The failure callback then runs with HttpErrorCode::Cancelled on a later turn.
    void cancel();
    bool isFinished() const { return finished_; }
    const HttpRequest& request() const { return request_; }

private:
    friend class HttpClient;
    void start(const std::shared_ptr<HttpTransport>& transport);
    void complete(HttpTransport::Outcome outcome);
    void succeed(HttpResponse response);
    void fail(int code, std::string description);
    void finishLater(HttpError error);
    void markFinished();

    HttpRequest request_;
    Success success_;
    Failure failure_;
    RunLoop& loop_;
    std::weak_ptr<HttpTransport> transport_;
    HttpTransport::TransferId transferId_ = 0;
    bool finished_ = false;
};

} // namespace platform
