/*
 * Scripted HTTP transport for tests. start() records each request, parks its completion in
 * pending_ under a fresh id and, when a queued pattern matches the URL, schedules deliver() on the
 * run loop after that reply's delay. deliver() answers only ids that are still pending, so
 * cancel() and dropInFlight() silence timers that have not fired yet. The destructor invalidates
 * every timer.
 */
#include "platform/testing/FakeHttpTransport.h"

#include "platform/core/RunLoop.h"

namespace platform::testing {

FakeHttpTransport::Reply FakeHttpTransport::Reply::json(const Value& value, double delay) {
    Reply reply;
    reply.body = value.dump();
    reply.delay = delay;
    return reply;
}

FakeHttpTransport::Reply FakeHttpTransport::Reply::error(int code, double delay) {
    Reply reply;
    reply.errorCode = code;
    reply.delay = delay;
    return reply;
}

FakeHttpTransport::FakeHttpTransport(RunLoop& loop) : loop_(loop) {}

FakeHttpTransport::~FakeHttpTransport() {
    for (auto& timer : timers_)
        timer->invalidate();
}

void FakeHttpTransport::enqueue(std::string urlPattern, Reply reply) {
    script_.emplace_back(std::move(urlPattern), std::move(reply));
}

HttpTransport::TransferId FakeHttpTransport::start(const HttpRequest& request, Completion completion) {
    TransferId id = nextId_++;
    requests_.push_back(request);
    pending_[id] = {request.url, std::move(completion)};
    // Only the first matching entry is used; it is erased just before the break, so the
    // invalidated iterator is never advanced.
    for (auto it = script_.begin(); it != script_.end(); ++it) {
        if (request.url.find(it->first) == std::string::npos)
            continue;
        Reply reply = std::move(it->second);
        script_.erase(it);
        // The reply is captured by value, and the timer is kept so the destructor can invalidate
        // it.
        timers_.push_back(loop_.after(reply.delay, [this, id, reply] { deliver(id, reply); }));
        break;
    }
    return id;
}

void FakeHttpTransport::deliver(TransferId id, const Reply& reply) {
    auto it = pending_.find(id);
    if (it == pending_.end())
        return;
    // Moved out and erased before the call, so a completion that starts or cancels requests never
    // touches this entry.
    auto [url, completion] = std::move(it->second);
    pending_.erase(it);
    if (reply.errorCode != 0)
        completion(HttpError{reply.errorCode, "scripted failure", url});
    else
        completion(HttpResponse{reply.status, reply.contentType, reply.body, {}});
}

void FakeHttpTransport::dropInFlight() {
    // Moved out first: a callback's owner may start or cancel a request as it goes.
    auto dropped = std::move(pending_);
    pending_.clear();
    dropped.clear();
}

void FakeHttpTransport::cancel(TransferId id) {
    // erase returns 0 or 1, so only ids that were still pending are counted.
    cancelled_ += pending_.erase(id);
}

} // namespace platform::testing
