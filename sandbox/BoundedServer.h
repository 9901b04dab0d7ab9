#pragma once

#include "sandbox/RequestStream.h"

#include <functional>
#include <httplib.h>

namespace sandbox {

// An httplib server whose clients cannot hold it: each request's head is bounded in lines and
// bytes, a chunked body in bytes, every request must arrive whole within a time-out, and each
// connection has a thread of its own (up to a ceiling), so slow clients do not queue the others.
class BoundedServer : public httplib::Server {
public:
    static constexpr size_t kThreadCeiling = 256;

    struct Hooks {
        std::function<void()> start; // a request's first byte came, on the thread that serves it
        Handler refuse;              // fills the answer to a request refused before httplib read it
        httplib::Logger log;         // logs it, as httplib's logger does the others
    };

    explicit BoundedServer(const RequestLimits& limits);
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    // Listens on 127.0.0.1:port (a free port when 0) and answers the port. Throws on failure.
    int bindLoopback(int port);

private:
    bool process_and_close_socket(socket_t sock) override;
    void refuse(RequestStream& stream, RequestStream::Outcome outcome) const;

    RequestLimits limits_;
    Hooks hooks_;
};

} // namespace sandbox
