#pragma once

#include "platform/net/HttpTransport.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class RunLoop;
class Timer;
} // namespace platform

namespace platform::testing {

// A transport for unit tests: records every request with its fields and answers with
// scripted replies after scripted delays on the loop's (manual) clock.
class FakeHttpTransport : public HttpTransport {
public:
    struct Reply {
        long status = 200;
        std::string contentType = "application/json";
        std::string body;
        int errorCode = 0; // non-zero: fail with this code instead of replying
        double delay = 0;  // seconds on the loop's clock

        static Reply json(const Value& value, double delay = 0);
        static Reply error(int code, double delay = 0);
    };

    explicit FakeHttpTransport(RunLoop& loop);
    ~FakeHttpTransport() override;
    FakeHttpTransport(const FakeHttpTransport&) = delete;
    FakeHttpTransport& operator=(const FakeHttpTransport&) = delete;

    // The next request whose URL contains the pattern gets the reply (first queued first).
    // A request that matches nothing stays in flight, like a server that never answers.
    void enqueue(std::string urlPattern, Reply reply);
    const std::vector<HttpRequest>& requests() const { return requests_; }
    size_t inFlight() const { return pending_.size(); }
    // Forgets the requests still in flight without answering them: a test's end, where a real
    // client would have timed out. Their callbacks (and what those hold) are let go.
    void dropInFlight();
    size_t cancelled() const { return cancelled_; }

    TransferId start(const HttpRequest& request, Completion completion) override;
    void cancel(TransferId id) override;

private:
    void deliver(TransferId id, const Reply& reply);

    RunLoop& loop_;
    std::deque<std::pair<std::string, Reply>> script_;
    std::vector<HttpRequest> requests_;
    std::map<TransferId, std::pair<std::string, Completion>> pending_;
    std::vector<std::shared_ptr<Timer>> timers_;
    TransferId nextId_ = 1;
    size_t cancelled_ = 0;
};

} // namespace platform::testing
