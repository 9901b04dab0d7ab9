/*
 * Serves a Unix-domain socket in the runtime folder that takes one JSON object per connection and
 * passes it to the app, and offers the sending side of the same exchange. open checks the folder,
 * clears a stale socket, binds with owner-only permissions and starts a thread running serve,
 * which polls an eventfd stop signal, the listening socket and each client. A client writes its
 * message and shuts down its writing side; at end of input the thread parses it, queues the
 * payload for the run loop and replies "ok" or an "error: ..." line. Only that thread touches
 * connections_, and its logs reach the loop through toLoop.
 */
#include "platform/device/PushInbox.h"

#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <poll.h>
#include <sstream>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace {

bool makeAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    // The path must leave room for the terminating NUL, so a path of exactly sizeof sun_path bytes
    // is refused.
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

int connectTo(const std::string& path) {
    sockaddr_un address;
    if (!makeAddress(path, address))
        return -1;
    // A blocking socket; any failure, including no listener, gives -1.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a peer that has closed into an error return instead of a SIGPIPE; a
        // return of 0 counts as failure so the loop cannot spin.
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

double monotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // CLOCK_MONOTONIC is not moved by wall-clock changes, so deadlines measured with it stay
    // steady.
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The reply line, or "" when none came within `wait` seconds.
std::string readReply(int fd, double wait) {
    // Example: a wait of 2.5 gives 2,500,000 microseconds, a timeout of 2 s and 500,000 µs.
    const auto micros = static_cast<long>(wait * 1e6);
    timeval timeout{micros / 1000000, micros % 1000000};
    // SO_RCVTIMEO bounds each recv, not the whole read.
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string reply;
    char chunk[256];
    ssize_t n;
    // Reads until the peer closes, a recv times out or fails, or the reply reaches 4096 bytes.
    while ((n = recv(fd, chunk, sizeof chunk, 0)) > 0 && reply.size() < 4096)
        reply.append(chunk, static_cast<size_t>(n));
    // Trailing newlines and carriage returns are stripped, so the server's "ok\n" compares equal
    // to "ok".
    while (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r'))
        reply.pop_back();
    return reply;
}

} // namespace

std::string PushInbox::socketPath(const std::string& runtimeFolder) {
    return runtimeFolder + "/push.sock";
}

// The handler is kept in a shared_ptr so queued payload tasks can hold it weakly and go nowhere
// once the inbox is destroyed.
PushInbox::PushInbox(std::string socketPath, PayloadHandler onPayload, RunLoop& loop)
    : path_(std::move(socketPath)), onPayload_(std::make_shared<PayloadHandler>(std::move(onPayload))),
      loop_(loop) {}

PushInbox::~PushInbox() {
    close();
}

// Whoever can write to the folder can put a socket of their own in the inbox's place and
// receive the pushes meant for the app.
bool PushInbox::folderIsPrivate() const {
    const auto slash = path_.find_last_of('/');
    // No slash means the current folder; a slash only at the start means the root.
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path_.substr(0, slash);
    struct stat info {};
    std::string problem;
    // lstat does not follow a symbolic link, so a link in the folder's place fails the folder
    // test.
    if (lstat(folder.c_str(), &info) != 0)
        problem = std::string("cannot read it: ") + std::strerror(errno);
    else if (!S_ISDIR(info.st_mode))
        problem = "it is not a folder";
    else if (info.st_uid != geteuid())
        problem = "it belongs to user " + std::to_string(info.st_uid) + ", not to this user";
    else if ((info.st_mode & 07777) != 0700) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        problem = std::string("its mode is ") + mode + ", not 0700";
    }
    if (problem.empty())
        return true;
    log("push inbox: refusing the runtime folder " + folder + ": " + problem + "; no pushes will arrive");
    return false;
}

bool PushInbox::removeStaleSocket() {
    struct stat info {};
    // Nothing at the path means nothing to remove.
    if (lstat(path_.c_str(), &info) != 0)
        return true;
    if (!S_ISSOCK(info.st_mode)) {
        log("push inbox: " + path_ + " exists and is not a socket; not touching it");
        return false;
    }
    // A socket that still accepts a connection belongs to a live listener; only one that refuses
    // is taken as stale and unlinked so bind can succeed.
    if (int fd = connectTo(path_); fd >= 0) {
        ::close(fd);
        log("push inbox: another instance is listening on " + path_);
        return false;
    }
    unlink(path_.c_str());
    return true;
}

bool PushInbox::open() {
    // Calling open again while open does nothing.
    if (isOpen())
        return true;
    sockaddr_un address;
    if (!makeAddress(path_, address)) {
        log("push inbox: socket path too long: " + path_);
        return false;
    }
    // The folder is checked before anything in it is removed.
    if (!folderIsPrivate() || !removeStaleSocket())
        return false;
    // Non-blocking, so acceptClients can accept until no client is waiting.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // Owner-only before listening, so nobody else can ever connect.
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        chmod(path_.c_str(), 0600) != 0 || listen(fd, 8) != 0) {
        log("push inbox: cannot listen on " + path_ + ": " + std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    // The eventfd is the thread's stop signal: close writes to it and serve leaves its loop when
    // poll reports it readable.
    stopFd_ = eventfd(0, EFD_CLOEXEC);
    if (stopFd_ < 0) {
        log(std::string("push inbox: cannot make its stop signal: ") + std::strerror(errno));
        ::close(fd);
        // The socket is already bound here, so its file is removed.
        unlink(path_.c_str());
        return false;
    }
    // Both descriptors are set before the thread starts, since serve reads them from its first
    // turn.
    listenFd_ = fd;
    thread_ = std::thread([this] { serve(); });
    log("push inbox: listening on " + path_);
    return true;
}

void PushInbox::close() {
    if (!isOpen())
        return;
    // An eventfd write takes an 8-byte counter value.
    const std::uint64_t one = 1;
    if (write(stopFd_, &one, sizeof one) < 0)
        log(std::string("push inbox: cannot signal its thread: ") + std::strerror(errno));
    // Joining before closing the descriptors keeps the thread from polling or accepting on closed
    // ones.
    thread_.join();
    ::close(stopFd_);
    ::close(listenFd_);
    stopFd_ = listenFd_ = -1;
    unlink(path_.c_str());
}

void PushInbox::toLoop(std::function<void()> task) {
    // serve runs on its own thread, so work for the loop, logs included, crosses over through
    // postFromAnyThread.
    loop_.postFromAnyThread(std::move(task));
}

void PushInbox::serve() {
    for (;;) {
        // The poll list is rebuilt each turn: stop signal at index 0, listener at 1, then one
        // entry per client.
        std::vector<pollfd> fds{{stopFd_, POLLIN, 0}, {listenFd_, POLLIN, 0}};
        double nextDeadline = -1;
        for (const auto& [fd, connection] : connections_) {
            fds.push_back({fd, POLLIN, 0});
            if (nextDeadline < 0 || connection.deadline < nextDeadline)
                nextDeadline = connection.deadline;
        }
        // Waits until the earliest client deadline, in whole milliseconds plus one so poll wakes
        // after it rather than just before; a deadline 0.4 s away gives 401 ms, a passed one gives
        // 0, and no clients gives -1, waiting without limit.
        const int wait =
            nextDeadline < 0 ? -1 : std::max(0, static_cast<int>((nextDeadline - monotonicNow()) * 1000) + 1);
        if (poll(fds.data(), fds.size(), wait) < 0 && errno != EINTR)
            break;
        // The stop signal is checked before anything else, so no waiting client is served once
        // close has asked.
        if (fds[0].revents)
            break;
        if (fds[1].revents)
            acceptClients();
        // Clients accepted this turn are not in fds yet and are polled from the next turn; the
        // lookup skips descriptors no longer in connections_.
        for (std::size_t i = 2; i < fds.size(); ++i) {
            auto found = connections_.find(fds[i].fd);
            if (found == connections_.end())
                continue;
            if (fds[i].revents)
                readFrom(fds[i].fd, found->second);
            else if (monotonicNow() >= found->second.deadline) {
                // A client that never finishes its message does not hold the inbox.
                toLoop([] { log("push inbox: a client sent no complete message in time; dropped"); });
                // The deadline is set once at accept and never extended, so it bounds the time for
                // the whole message, not for each read.
                finish(fds[i].fd, "error: timed out");
            }
        }
    }
    // On leaving, every remaining client is closed without a reply.
    while (!connections_.empty())
        finish(connections_.begin()->first, "");
}

void PushInbox::acceptClients() {
    int fd;
    // Accepts until accept4 fails, which on the non-blocking listener includes no client waiting;
    // each new client's deadline is idleTimeout seconds from now.
    while ((fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0)
        connections_[fd].deadline = monotonicNow() + idleTimeout;
}

void PushInbox::readFrom(int fd, Connection& connection) {
    char chunk[8192];
    for (;;) {
        ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        // Drains the socket until it would block; more data may arrive on a later poll turn.
        if (n > 0) {
            connection.buffer.append(chunk, static_cast<size_t>(n));
            if (connection.buffer.size() > maxMessageBytes) {
                toLoop([] {
                    log("push inbox: dropped a message longer than " + std::to_string(maxMessageBytes) +
                        " bytes");
                });
                // finish erases the connection, so the function returns at once instead of
                // touching it again.
                return finish(fd, "error: message too large");
            }
            continue;
        }
        // End of input, from the client shutting down its writing side, is what marks a message
        // complete.
        if (n == 0) {
            // The buffer is moved out first because finish, reached through handleMessage, erases
            // the Connection that owns it.
            const std::string message = std::move(connection.buffer);
            return handleMessage(fd, message);
        }
        if (errno == EINTR)
            continue;
        // EAGAIN means the client has sent all it has for now and stays connected; any other error
        // closes it without a reply.
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            finish(fd, "");
        return;
    }
}

// The payload is queued for the loop before the reply goes out, so a client that has its "ok"
// knows the app holds the payload.
void PushInbox::handleMessage(int fd, const std::string& message) {
    // Anything that does not read as a JSON object, arrays and scalars included, gets an error
    // reply.
    Value payload = JsonReader::read(message);
    if (!payload.is_object()) {
        toLoop([] { log("push inbox: dropped a message that is not a JSON object (or nests too deep)"); });
        return finish(fd, "error: not a JSON object");
    }
    // Held weakly: a payload still queued when the inbox is destroyed goes nowhere.
    std::weak_ptr<PayloadHandler> handler = onPayload_;
    toLoop([handler, payload = std::move(payload)] {
        if (auto live = handler.lock(); live && *live)
            (*live)(payload);
    });
    finish(fd, "ok");
}

void PushInbox::finish(int fd, const std::string& reply) {
    // An empty reply closes without a word; the result of writeAll is not checked, as the
    // connection closes either way.
    if (!reply.empty())
        writeAll(fd, reply + "\n");
    ::close(fd);
    // Erased after closing, so any Connection reference the caller holds is dangling from here on.
    connections_.erase(fd);
}

PushInbox::Outcome PushInbox::send(const std::string& socketPath, const std::string& message,
                                   std::string& reply, double wait) {
    // The same limit as the server's, checked before connecting so an oversize message never goes
    // out.
    if (message.size() > maxMessageBytes) {
        reply = "the message is longer than " + std::to_string(maxMessageBytes) + " bytes";
        return Outcome::refused;
    }
    int fd = connectTo(socketPath);
    if (fd < 0) {
        reply = "no running app listens on " + socketPath;
        return Outcome::refused;
    }
    // Shutting down the writing side gives the server the end of input it waits for before
    // handling the message.
    const bool sent = writeAll(fd, message) && shutdown(fd, SHUT_WR) == 0;
    // The reply is read even when sending failed, since the server may have answered with an error
    // before closing.
    reply = readReply(fd, wait);
    ::close(fd);
    if (!sent) {
        if (reply.empty())
            reply = "the app closed the connection before taking the message";
        return Outcome::refused;
    }
    if (reply.empty()) {
        // The whole message went out, so the app may well handle it: sending it again may
        // deliver it twice.
        reply = "sent; no acknowledgement from the app";
        return Outcome::unacknowledged;
    }
    // Only an exact "ok" counts as taken; any other reply, such as an "error: ..." line, is a
    // refusal carrying that text.
    return reply == "ok" ? Outcome::taken : Outcome::refused;
}

// Exit codes: 0 taken, 1 refused, 2 file unreadable, 3 sent without acknowledgement; the reply
// goes to standard output only when taken.
int PushInbox::sendFile(const std::string& socketPath, const std::string& file, double wait) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << file << "\n";
        return 2;
    }
    std::stringstream contents;
    contents << in.rdbuf();
    std::string reply;
    const Outcome outcome = send(socketPath, contents.str(), reply, wait);
    (outcome == Outcome::taken ? std::cout : std::cerr) << reply << "\n";
    switch (outcome) {
    case Outcome::taken:
        return 0;
    case Outcome::refused:
        return 1;
    case Outcome::unacknowledged:
        return 3;
    }
    // Reached only for a value outside the three outcomes.
    return 1;
}

} // namespace platform
