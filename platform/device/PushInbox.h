#pragma once

#include "platform/core/RunLoop.h"
#include "platform/core/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace platform {

// The desktop's way in for pushed payloads: a Unix socket in the app's runtime folder,
// readable and writable by its owner only, in a folder that must be the owner's and 0700. A
// client connects, writes one JSON object, shuts its writing side and reads one reply line
// ("ok" or "error: ..."). The inbox reads and answers on a thread of its own, so the reply
// says the payload was received even while the app's loop is busy; the payload is handled
// afterwards on the loop. Anything that is not a JSON object (nesting included), or longer
// than maxMessageBytes, is logged and dropped.
class PushInbox {
public:
    static constexpr std::size_t maxMessageBytes = 64 * 1024;
    static constexpr double idleTimeout = 5;
    static constexpr double replyTimeout = 10;
    using PayloadHandler = std::function<void(const Value& payload)>;

    // runtimeFolder/push.sock
    static std::string socketPath(const std::string& runtimeFolder);

    PushInbox(std::string socketPath, PayloadHandler onPayload, RunLoop& loop = RunLoop::main());
    ~PushInbox();
    PushInbox(const PushInbox&) = delete;
    PushInbox& operator=(const PushInbox&) = delete;

    // Fails, with a log line, when another live inbox holds the socket or when its folder is
    // not the user's own with mode 0700.
    bool open();
    void close();
    bool isOpen() const { return listenFd_ >= 0; }
    const std::string& path() const { return path_; }

    // What the client knows after sending.
    enum class Outcome { taken, refused, unacknowledged };
    // The client side, blocking: sends one message and waits up to `wait` seconds for the reply.
    // `reply` receives the inbox's reply line or what went wrong.
    static Outcome send(const std::string& socketPath, const std::string& message, std::string& reply,
                        double wait = replyTimeout);
    // `pelorin-worker --push FILE`: sends the file's contents; returns the process exit code
    // (0 taken, 1 refused or not sent, 2 unreadable file, 3 sent but not acknowledged).
    static int sendFile(const std::string& socketPath, const std::string& file, double wait = replyTimeout);

private:
    struct Connection {
        std::string buffer;
        double deadline = 0;
    };
    bool folderIsPrivate() const;
    bool removeStaleSocket();
    void serve();
    void acceptClients();
    void readFrom(int fd, Connection& connection);
    void handleMessage(int fd, const std::string& message);
    void finish(int fd, const std::string& reply);
    // Hands a task to the app's loop, where logging and payloads belong.
    void toLoop(std::function<void()> task);

    std::string path_;
    std::shared_ptr<PayloadHandler> onPayload_;
    RunLoop& loop_;
    int listenFd_ = -1;
    int stopFd_ = -1;
    std::thread thread_;
    // Touched by the inbox's thread only.
    std::map<int, Connection> connections_;
};

} // namespace platform
