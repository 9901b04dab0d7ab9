#include "platform/device/PushInbox.h"

#include "platform/core/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace {

bool makeAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

int connectTo(const std::string& path) {
    sockaddr_un address;
    if (!makeAddress(path, address))
        return -1;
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
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string readReply(int fd) {
    timeval timeout{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string reply;
    char chunk[256];
    ssize_t n;
    while ((n = recv(fd, chunk, sizeof chunk, 0)) > 0 && reply.size() < 4096)
        reply.append(chunk, static_cast<size_t>(n));
    while (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r'))
        reply.pop_back();
    return reply;
}

} // namespace

std::string PushInbox::socketPath(const std::string& runtimeFolder) {
    return runtimeFolder + "/push.sock";
}

PushInbox::PushInbox(std::string socketPath, PayloadHandler onPayload, RunLoop& loop)
    : path_(std::move(socketPath)), onPayload_(std::move(onPayload)), loop_(loop) {}

PushInbox::~PushInbox() {
    close();
}

bool PushInbox::removeStaleSocket() {
    struct stat info {};
    if (lstat(path_.c_str(), &info) != 0)
        return true;
    if (!S_ISSOCK(info.st_mode)) {
        log("push inbox: " + path_ + " exists and is not a socket; not touching it");
        return false;
    }
    if (int fd = connectTo(path_); fd >= 0) {
        ::close(fd);
        log("push inbox: another instance is listening on " + path_);
        return false;
    }
    unlink(path_.c_str());
    return true;
}

bool PushInbox::open() {
    if (isOpen())
        return true;
    sockaddr_un address;
    if (!makeAddress(path_, address)) {
        log("push inbox: socket path too long: " + path_);
        return false;
    }
    if (!removeStaleSocket())
        return false;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // Owner-only before listening, so nobody else can ever connect.
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        chmod(path_.c_str(), 0600) != 0 || listen(fd, 8) != 0) {
        log("push inbox: cannot listen on " + path_ + ": " + std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    listenFd_ = fd;
    listenWatch_ = loop_.watch(fd, POLLIN, [this](int, short) { acceptClients(); });
    log("push inbox: listening on " + path_);
    return true;
}

void PushInbox::close() {
    while (!connections_.empty())
        finish(connections_.begin()->first, "");
    if (!isOpen())
        return;
    loop_.unwatch(listenWatch_);
    ::close(listenFd_);
    listenFd_ = -1;
    unlink(path_.c_str());
}

void PushInbox::acceptClients() {
    int fd;
    while ((fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0) {
        Connection& connection = connections_[fd];
        connection.watchId = loop_.watch(fd, POLLIN, [this](int ready, short) { readFrom(ready); });
        // A client that never finishes its message does not hold the inbox.
        connection.idle = loop_.after(idleTimeout, [this, fd] {
            log("push inbox: a client sent no complete message in time; dropped");
            finish(fd, "error: timed out");
        });
    }
}

void PushInbox::readFrom(int fd) {
    auto found = connections_.find(fd);
    if (found == connections_.end())
        return;
    std::string& buffer = found->second.buffer;
    char chunk[8192];
    for (;;) {
        ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            buffer.append(chunk, static_cast<size_t>(n));
            if (buffer.size() > maxMessageBytes) {
                log("push inbox: dropped a message longer than " + std::to_string(maxMessageBytes) +
                    " bytes");
                return finish(fd, "error: message too large");
            }
            continue;
        }
        if (n == 0)
            return handleMessage(fd);
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            finish(fd, "");
        return;
    }
}

void PushInbox::handleMessage(int fd) {
    Value payload = Value::parse(connections_[fd].buffer, nullptr, false);
    if (!payload.is_object()) {
        log("push inbox: dropped a message that is not a JSON object");
        return finish(fd, "error: not a JSON object");
    }
    finish(fd, "ok");
    if (onPayload_)
        onPayload_(payload);
}

void PushInbox::finish(int fd, const std::string& reply) {
    auto found = connections_.find(fd);
    if (found == connections_.end())
        return;
    if (!reply.empty())
        writeAll(fd, reply + "\n");
    loop_.unwatch(found->second.watchId);
    if (found->second.idle)
        found->second.idle->invalidate();
    ::close(fd);
    connections_.erase(found);
}

bool PushInbox::send(const std::string& socketPath, const std::string& message, std::string& reply) {
    if (message.size() > maxMessageBytes) {
        reply = "the message is longer than " + std::to_string(maxMessageBytes) + " bytes";
        return false;
    }
    int fd = connectTo(socketPath);
    if (fd < 0) {
        reply = "no running app listens on " + socketPath;
        return false;
    }
    bool sent = writeAll(fd, message) && shutdown(fd, SHUT_WR) == 0;
    reply = readReply(fd);
    ::close(fd);
    if (reply.empty())
        reply = sent ? "no reply from the app" : "the app closed the connection";
    return sent && reply == "ok";
}

int PushInbox::sendFile(const std::string& socketPath, const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << file << "\n";
        return 2;
    }
    std::stringstream contents;
    contents << in.rdbuf();
    std::string reply;
    bool taken = send(socketPath, contents.str(), reply);
    (taken ? std::cout : std::cerr) << reply << "\n";
    return taken ? 0 : 1;
}

} // namespace platform
