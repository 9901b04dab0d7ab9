#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace platform::testing {

// A real HTTP server on 127.0.0.1 and an ephemeral port, on its own threads, that serves
// scripted replies, delays, cut connections and wrong content types. POST /echo answers
// with the form it received as JSON: {"fields": {...}, "files": {name: {filename,
// content_type, size}}}.
class LoopbackHttpServer {
public:
    struct Reply {
        Reply() = default;
        Reply(int status, std::string contentType, std::string body, int delayMs = 0)
            : status(status), contentType(std::move(contentType)), body(std::move(body)), delayMs(delayMs) {}

        int status = 200;
        std::string contentType = "application/json";
        std::string body;
        int delayMs = 0;
        // Declares the whole body's length, sends half of it, then drops the connection.
        bool cutMidBody = false;
        // Streams this many filler bytes in chunks, without a declared length.
        size_t streamedBytes = 0;
        std::string location; // for redirects
    };

    explicit LoopbackHttpServer(int threads = 8);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port><path>"
    std::string url(const std::string& path) const;
    // Serves the reply for GET and POST on the path from now on.
    void serve(const std::string& path, Reply reply);
    // Requests seen on the path so far.
    int hits(const std::string& path) const;
    // Client connections that have carried a request so far.
    int connections() const;
    // Bytes a streamed reply had handed to the socket when it ended.
    size_t bytesStreamed() const { return streamed_; }

private:
    void answer(const std::string& path, void* response);
    void sleepUnlessStopping(int ms) const;

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::map<std::string, int> hits_;
    std::set<int> clientPorts_;
    std::atomic<bool> stopping_{false};
    std::atomic<size_t> streamed_{0};
};

} // namespace platform::testing
