#include "RawConnection.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Turns a deadline into a poll timeout. It is clamped to 0 once the deadline has passed, because a
// negative timeout would make poll wait indefinitely.
int msLeft(Clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

RawConnection::RawConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // On a failed connect the socket is closed and fd_ is set to -1. connected() then reports
    // false, and the destructor skips the close.
    if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

RawConnection::~RawConnection() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool RawConnection::send(const std::string& bytes) {
    for (size_t sent = 0; sent < bytes.size();) {
        // MSG_NOSIGNAL makes a write to a closed peer return an error instead of raising SIGPIPE,
        // which would end the test process. A short write resumes from sent.
        const ssize_t wrote = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (wrote <= 0) {
            return false;
        }
        sent += static_cast<size_t>(wrote);
    }
    return true;
}

bool RawConnection::answered() const {
    pollfd ready{fd_, POLLIN, 0};
    // A zero timeout makes this a check that never blocks. Readability covers both pending data
    // and an orderly close.
    return ::poll(&ready, 1, 0) > 0;
}

std::string RawConnection::receive(std::chrono::milliseconds within) {
    // One deadline covers the whole call, and each poll gets only the time left. A server
    // trickling bytes cannot stretch the wait past within.
    const auto until = Clock::now() + within;
    std::string received;
    char buffer[4096];
    pollfd ready{fd_, POLLIN, 0};
    while (!closed_ && ::poll(&ready, 1, msLeft(until)) > 0) {
        const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
        // A recv of 0 (the peer closed) or an error latches closed_. Later calls then return at
        // once with an empty string.
        if (got <= 0) {
            closed_ = true;
            break;
        }
        received.append(buffer, static_cast<size_t>(got));
    }
    return received;
}

bool RawConnection::closedWithin(std::chrono::milliseconds within) {
    receive(within);
    return closed_;
}

int statusOf(const std::string& response) {
    // The response must hold at least the 12 characters of "HTTP/1.1 431". atoi from offset 9
    // reads 431 and stops at the space after it.
    if (response.rfind("HTTP/1.", 0) != 0 || response.size() < 12) {
        return 0;
    }
    return std::atoi(response.c_str() + 9);
}

std::string bodyOf(const std::string& response) {
    const size_t start = response.find("\r\n\r\n");
    return start == std::string::npos ? "" : response.substr(start + 4);
}
