/*
 * Reads one client's HTTP requests whole into memory, within size and time limits, and then serves
 * them to httplib as if from the socket. readRequest fills pending_ with the head, line by line,
 * and then the body, either counted or chunked. rewriteHead leaves a single Content-Length in
 * place of the framing headers. httplib's read() takes bytes from pending_ at offset_ before it
 * touches the socket, so pipelined bytes stay buffered for the next readRequest. Every wait goes
 * through waitFor, which ends once the stopping callback says so.
 */
#include "sandbox/RequestStream.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <utility>

namespace sandbox {

namespace {

using Clock = std::chrono::steady_clock;
// Each write waits at most this long for the socket to take data.
constexpr auto kWriteTimeout = std::chrono::seconds(5);
constexpr auto kStopCheck = std::chrono::milliseconds(100);
constexpr auto kLinger = std::chrono::seconds(1);
constexpr size_t kLingerBytes = 4 * 1024 * 1024;
constexpr size_t kChunkLine = 1024; // a chunk's size and its extensions
constexpr size_t kReadSize = 16 * 1024;

// The header line's name, when it is `name` (any case).
bool named(const std::string& line, const char* name) {
    const size_t length = std::strlen(name);
    // Matches only when a colon follows the name directly, so "Content-Length" matches neither
    // "Content-Lengthy: 1" nor "Content-Length : 1"; a line no longer than the name never matches.
    return line.size() > length && line[length] == ':' && ::strncasecmp(line.c_str(), name, length) == 0;
}

std::string valueOf(const std::string& line) {
    // Skips blanks after the colon and drops trailing blanks and the line end: "Expect:
    // 100-continue\r\n" gives "100-continue", and a value of only blanks gives "".
    const size_t start = line.find_first_not_of(" \t", line.find(':') + 1);
    const size_t end = line.find_last_not_of(" \t\r\n");
    return start == std::string::npos || end < start ? "" : line.substr(start, end + 1 - start);
}

void addressOf(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(address);
        ::inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
        port = ntohs(in.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
        port = ntohs(in6.sin6_port);
    }
    ip = text;
}

} // namespace

RequestStream::RequestStream(int fd, const RequestLimits& limits, std::function<bool()> stopping)
    : fd_(fd), limits_(limits), stopping_(std::move(stopping)) {}

// Waits in short slices, so that a stopping server does not wait for its slow clients.
bool RequestStream::waitFor(short events, Clock::time_point until) const {
    pollfd ready{fd_, events, 0};
    while (!stopping_()) {
        // Rounded up: a wait that ends a fraction of a millisecond early is not yet a time-out.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        // Each poll lasts at most 100 ms, so a stop is noticed within one slice even when the
        // deadline is far off.
        const int got = ::poll(&ready, 1, static_cast<int>(std::min(left, kStopCheck).count()));
        // Readiness gives true and a real poll error false; an interrupted poll or an empty slice
        // goes round again.
        if (got > 0 || (got < 0 && errno != EINTR)) {
            return got > 0;
        }
    }
    return false;
}

bool RequestStream::waitForRequest(bool first) {
    if (offset_ < pending_.size()) {
        return true; // a pipelined request is here already
    }
    return waitFor(POLLIN, Clock::now() + (first ? limits_.timeout : limits_.idle));
}

RequestStream::Outcome RequestStream::readRequest() {
    // Drops what httplib consumed of the previous request, keeping pipelined bytes at the front,
    // and gives this request one fresh deadline for head and body together.
    pending_.erase(0, offset_);
    offset_ = 0;
    headEnd_ = 0;
    deadline_ = Clock::now() + limits_.timeout;
    timedOut_ = false;
    const Outcome outcome = readHead();
    if (outcome != Outcome::Ready) {
        return outcome;
    }
    // Only a Transfer-Encoding of exactly "chunked" (any case) takes the chunked path; any other
    // value, or none, is read by its Content-Length.
    return ::strcasecmp(header("Transfer-Encoding").c_str(), "chunked") == 0 ? readChunkedBody()
                                                                             : readCountedBody();
}

std::string RequestStream::requestLine() const {
    const size_t end = pending_.find_first_of("\r\n");
    // Cuts at the first CR or LF; with no line end yet, it returns what has arrived, capped at the
    // line limit.
    return pending_.substr(0, std::min({end, pending_.size(), limits_.line}));
}

RequestStream::Outcome RequestStream::readHead() {
    size_t at = 0;
    for (size_t lines = 0;; ++lines) {
        std::string line;
        const Outcome got = takeLine(at, limits_.line, line);
        if (got != Outcome::Ready) {
            // An oversized first line is the request line, so it is reported as UriTooLong.
            return got == Outcome::HeadTooLarge && lines == 0 ? Outcome::UriTooLong : got;
        }
        // The first line never ends the head, and only a CRLF blank line does; headEnd_ then
        // points at the body's first byte.
        if (lines > 0 && line == "\r\n") {
            headEnd_ = at;
            return Outcome::Ready;
        }
        // Checked after each line: with 100 allowed headers, the 101st header line fails, as does
        // any line that takes the head past the byte limit.
        if (lines > limits_.headers || at > limits_.head) {
            return Outcome::HeadTooLarge;
        }
    }
}

// The client that waits to be told to send its body is told so now.
void RequestStream::continueIfExpected() {
    if (::strcasecmp(header("Expect").c_str(), "100-continue") == 0) {
        static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
        write(kContinue, sizeof kContinue - 1);
    }
}

RequestStream::Outcome RequestStream::readCountedBody() {
    const std::string length = header("Content-Length");
    if (length.empty()) {
        return Outcome::Ready; // no body
    }
    // Only digits pass; a sign, a comma or any other character is Malformed.
    if (length.find_first_not_of("0123456789") != std::string::npos) {
        return Outcome::Malformed;
    }
    // More than nine digits is refused before stoul, so the conversion cannot overflow; with the 1
    // MiB default, "2000000" is BodyTooLarge.
    if (length.size() > 9 || std::stoul(length) > limits_.body) {
        return Outcome::BodyTooLarge;
    }
    const size_t size = std::stoul(length);
    continueIfExpected();
    if (!need(headEnd_ + size)) {
        return failure();
    }
    // `rest` starts just past the body, so the bytes of a pipelined next request are kept after
    // it.
    rewriteHead(pending_.substr(headEnd_, size), headEnd_ + size);
    return Outcome::Ready;
}

// Joins the chunks, then hands httplib the same request with a Content-Length.
RequestStream::Outcome RequestStream::readChunkedBody() {
    continueIfExpected();
    std::string body;
    for (;;) {
        // Each chunk line is read at headEnd_, because every chunk already taken is erased from
        // pending_ right behind the head.
        size_t at = headEnd_;
        std::string line;
        const Outcome got = takeLine(at, kChunkLine, line);
        if (got != Outcome::Ready) {
            return got == Outcome::HeadTooLarge ? Outcome::Malformed : got;
        }
        char* end = nullptr;
        const unsigned long long size = std::strtoull(line.c_str(), &end, 16);
        // The line must start with a hex digit and its number must end at an extension or the CR:
        // "1a;x=y\r\n" gives 26, while " 1a\r\n" or "1a\n" is Malformed.
        if (!std::isxdigit(static_cast<unsigned char>(line[0])) || (*end != ';' && *end != '\r')) {
            return Outcome::Malformed;
        }
        // Compared against the remainder so that a huge size cannot wrap a sum; strtoull's
        // overflow value also lands here.
        if (size > limits_.body - body.size()) {
            return Outcome::BodyTooLarge;
        }
        if (size > 0 && !need(at + size + 2)) {
            return failure();
        }
        if (size > 0 && pending_.compare(at + size, 2, "\r\n") != 0) {
            return Outcome::Malformed;
        }
        body.append(pending_, at, size);
        // Erases the chunk line, its data and its CRLF, or only the line for the last chunk, so
        // whatever comes next again starts at headEnd_.
        pending_.erase(headEnd_, size > 0 ? at + size + 2 - headEnd_ : at - headEnd_);
        if (size == 0) {
            break;
        }
    }
    // Trailer lines are read and thrown away; a CRLF blank line ends them.
    for (size_t trailers = 0;; ++trailers) {
        size_t at = headEnd_;
        std::string line;
        const Outcome got = takeLine(at, limits_.line, line);
        if (got != Outcome::Ready) {
            return got;
        }
        pending_.erase(headEnd_, at - headEnd_);
        if (line == "\r\n") {
            break;
        }
        if (trailers >= limits_.headers) {
            return Outcome::HeadTooLarge;
        }
    }
    // The chunks are erased already, so what follows headEnd_ is just the bytes after the request.
    rewriteHead(body, headEnd_);
    return Outcome::Ready;
}

// The head without its framing headers, a Content-Length for the body, then the body and what
// came after it (from `rest` on).
void RequestStream::rewriteHead(const std::string& body, size_t rest) {
    std::string head;
    size_t at = 0;
    // Copies each head line, the request line included, and stops at the blank line, whose end is
    // headEnd_, so that line is not copied.
    for (std::string line; takeLine(at, limits_.line, line) == Outcome::Ready && at < headEnd_;) {
        if (!named(line, "Transfer-Encoding") && !named(line, "Content-Length") && !named(line, "Expect")) {
            head += line;
        }
    }
    head += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    pending_ = head + body + pending_.substr(rest);
    headEnd_ = head.size();
}

std::string RequestStream::header(const char* name) const {
    size_t start = pending_.find('\n') + 1;
    while (start < headEnd_) {
        const size_t end = pending_.find('\n', start) + 1;
        const std::string line = pending_.substr(start, end - start);
        if (named(line, name)) {
            return valueOf(line);
        }
        start = end;
    }
    return {};
}

RequestStream::Outcome RequestStream::takeLine(size_t& at, size_t max, std::string& line) {
    for (;;) {
        const size_t end = pending_.find('\n', at);
        if (end != std::string::npos) {
            // The length counts the line end: with an 8192-byte limit, 8191 characters plus CRLF
            // make 8193 and are refused.
            if (end + 1 - at > max) {
                return Outcome::HeadTooLarge;
            }
            line = pending_.substr(at, end + 1 - at);
            at = end + 1;
            return Outcome::Ready;
        }
        // A partial line already over the limit is refused without another read, so an endless
        // line costs at most one read beyond the limit.
        if (pending_.size() - at > max) {
            return Outcome::HeadTooLarge;
        }
        if (!fill()) {
            return failure();
        }
    }
}

bool RequestStream::fill() {
    // timedOut_ is set only when the deadline itself has passed; a stop or a poll error makes
    // failure() report Closed.
    if (!waitFor(POLLIN, deadline_)) {
        timedOut_ = Clock::now() >= deadline_;
        return false;
    }
    char buffer[kReadSize];
    const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
    if (got <= 0) {
        return false;
    }
    pending_.append(buffer, static_cast<size_t>(got));
    return true;
}

bool RequestStream::need(size_t size) {
    while (pending_.size() < size) {
        if (!fill()) {
            return false;
        }
    }
    return true;
}

void RequestStream::linger() {
    ::shutdown(fd_, SHUT_WR);
    const auto until = Clock::now() + kLinger;
    char buffer[kReadSize];
    size_t drained = 0;
    // Ends at 4 MiB drained, after one second, at the client's end or error, or on stop.
    while (drained < kLingerBytes && waitFor(POLLIN, until)) {
        const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
        if (got <= 0) {
            break;
        }
        drained += static_cast<size_t>(got);
    }
}

bool RequestStream::is_readable() const {
    return offset_ < pending_.size() || waitFor(POLLIN, deadline_);
}

bool RequestStream::is_writable() const {
    return waitFor(POLLOUT, Clock::now() + kWriteTimeout);
}

ssize_t RequestStream::read(char* ptr, size_t size) {
    // Serves the buffered request first, in pieces as small as httplib asks; only once it is used
    // up does a read go to the socket.
    if (offset_ < pending_.size()) {
        const size_t count = std::min(size, pending_.size() - offset_);
        std::memcpy(ptr, pending_.data() + offset_, count);
        offset_ += count;
        return static_cast<ssize_t>(count);
    }
    if (!waitFor(POLLIN, deadline_)) {
        timedOut_ = true;
        return -1;
    }
    return ::recv(fd_, ptr, size, 0);
}

ssize_t RequestStream::write(const char* ptr, size_t size) {
    // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE; send may take fewer bytes than asked
    // and returns how many.
    return is_writable() ? ::send(fd_, ptr, size, MSG_NOSIGNAL) : -1;
}

void RequestStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        addressOf(address, ip, port);
    }
}

void RequestStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        addressOf(address, ip, port);
    }
}

} // namespace sandbox
