#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <httplib.h>
#include <string>

namespace sandbox {

// How much of a client one request may take, and for how long.
struct RequestLimits {
    size_t headers = 100;                    // header lines
    size_t line = 8 * 1024;                  // the request line, or one header line
    size_t head = 64 * 1024;                 // the request line and every header together
    size_t body = 1024 * 1024;               // the body, a chunked one once its chunks are joined
    std::chrono::milliseconds timeout{5000}; // from a request's first byte to its last
    // How long a kept-alive connection may wait for its next request. Longer than the app's own
    // pauses (the grab's result is asked for 5 s after the grab): a connection closed just as
    // the client reuses it fails that client's request.
    std::chrono::milliseconds idle{15000};
};

// One client connection as httplib reads it. The server reads each request whole (head and body,
// a chunked body joined) within the limits and the request's time-out before httplib parses it
// from memory, so neither a half-sent request nor an endless one can hold a thread for long.
class RequestStream : public httplib::Stream {
public:
    enum class Outcome {
        Ready,        // httplib can take the request
        Closed,       // the client went away
        TimedOut,     // the request did not arrive whole in time
        UriTooLong,   // the request line is over the limit
        HeadTooLarge, // too many header lines, one too long, or too much in all
        BodyTooLarge, // the body is over the limit
        Malformed,    // the body's length or its chunks are broken
    };

    // `stopping` says when the server stops: every wait ends then.
    RequestStream(int fd, const RequestLimits& limits, std::function<bool()> stopping);

    // Waits for the next request's first byte: the first one as long as the limits' time-out,
    // later ones as long as their idle time; false when none comes.
    bool waitForRequest(bool first);
    // Takes the request's head, and its body when it is chunked; its time starts now.
    Outcome readRequest();
    // The request line as it came (without its line end); "" before any.
    std::string requestLine() const;
    // After a refusal: stops sending, then reads what the client still sends for a moment, so
    // that it reads the refusal rather than a reset connection.
    void linger();

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return fd_; }

private:
    Outcome readHead();
    Outcome readCountedBody();
    Outcome readChunkedBody();
    void continueIfExpected();
    // The value of the head's first header of that name (any case); "" when there is none.
    std::string header(const char* name) const;
    void rewriteHead(const std::string& body, size_t rest);
    // Reads more from the socket into pending_; false at the end, an error or the deadline.
    bool fill();
    // Makes sure pending_ holds `size` bytes; false when they do not come.
    bool need(size_t size);
    // The line at `at` (line end included), at most `max` bytes; advances `at`.
    Outcome takeLine(size_t& at, size_t max, std::string& line);
    bool waitFor(short events, std::chrono::steady_clock::time_point until) const;
    Outcome failure() const { return timedOut_ ? Outcome::TimedOut : Outcome::Closed; }

    const int fd_;
    const RequestLimits limits_;
    const std::function<bool()> stopping_;
    std::string pending_; // bytes taken from the socket that httplib has not read yet
    size_t offset_ = 0;   // how far httplib has read into pending_
    size_t headEnd_ = 0;  // where the head ends in pending_
    std::chrono::steady_clock::time_point deadline_;
    bool timedOut_ = false;
};

} // namespace sandbox
