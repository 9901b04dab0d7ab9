#pragma once

#include "platform/core/RunLoop.h"
#include "platform/core/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform {

// The desktop's way in for pushed payloads: a Unix socket in the app's runtime folder,
// readable and writable by its owner only. A client connects, writes one JSON object,
// shuts its writing side and reads one reply line ("ok" or "error: ..."). Anything that is
// not a JSON object, or longer than maxMessageBytes, is logged and dropped.
class PushInbox {
public:
    static constexpr std::size_t maxMessageBytes = 64 * 1024;
    static constexpr double idleTimeout = 5;
    using PayloadHandler = std::function<void(const Value& payload)>;

    // runtimeFolder/push.sock
    static std::string socketPath(const std::string& runtimeFolder);

    PushInbox(std::string socketPath, PayloadHandler onPayload, RunLoop& loop = RunLoop::main());
    ~PushInbox();
    PushInbox(const PushInbox&) = delete;
    PushInbox& operator=(const PushInbox&) = delete;

    // Fails, with a log line, when another live inbox holds the socket.
    bool open();
    void close();
    bool isOpen() const { return listenFd_ >= 0; }
    const std::string& path() const { return path_; }

    // The client side, blocking: sends one message and answers whether it was taken.
    // `reply` receives the inbox's reply line or what went wrong.
    static bool send(const std::string& socketPath, const std::string& message, std::string& reply);
    // `pelorin-worker --push FILE`: sends the file's contents; returns the process exit code.
    static int sendFile(const std::string& socketPath, const std::string& file);

private:
    struct Connection {
        int watchId = -1;
        std::string buffer;
        std::shared_ptr<Timer> idle;
    };
    bool removeStaleSocket();
    void acceptClients();
    void readFrom(int fd);
    void finish(int fd, const std::string& reply);
    void handleMessage(int fd);

    std::string path_;
    PayloadHandler onPayload_;
    RunLoop& loop_;
    int listenFd_ = -1;
    int listenWatch_ = -1;
    std::map<int, Connection> connections_;
};

} // namespace platform
