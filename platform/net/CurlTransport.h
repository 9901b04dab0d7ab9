#pragma once

#include "platform/net/HttpTransport.h"

#include <map>
#include <memory>

namespace platform {

class RunLoop;
class Timer;

// libcurl's multi interface on the run loop: curl tells which sockets to wait on and
// when to wake it; the loop polls them and calls back. Nothing blocks the loop.
class CurlTransport : public HttpTransport {
public:
    explicit CurlTransport(RunLoop& loop);
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    TransferId start(const HttpRequest& request, Completion completion) override;
    void cancel(TransferId id) override;
    size_t transfersInFlight() const { return transfers_.size(); }

private:
    struct Transfer;
    static int onSocket(void* easy, int socket, int what, void* self, void* socketData);
    static int onTimer(void* multi, long timeoutMs, void* self);

    void configure(Transfer& transfer, const HttpRequest& request);
    void watchSocket(int socket, int what);
    void act(int socket, int events);
    void finishDone();
    void fail(TransferId id, HttpError error);

    RunLoop& loop_;
    void* multi_;
    TransferId nextId_ = 1;
    std::map<TransferId, std::unique_ptr<Transfer>> transfers_;
    std::map<int, int> watches_; // socket -> the loop's watch id
    std::shared_ptr<Timer> timer_;
    // Posted work checks it, so none runs after the transport is gone.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

} // namespace platform
