#pragma once

#include <chrono>
#include <string>

// A loopback client that sends exactly the bytes it is given, when it is told to: half a
// request, a trickle, a million headers. What the server does with them shows in what comes
// back and in when the connection closes.
class RawConnection {
public:
    explicit RawConnection(int port);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return fd_ >= 0; }
    // False once the server has closed or reset the connection.
    bool send(const std::string& bytes);
    // Whether the server has sent something (or closed) by now, without waiting.
    bool answered() const;
    // What the server sends until it closes the connection, waiting at most `within`.
    std::string receive(std::chrono::milliseconds within = std::chrono::seconds(10));
    // Whether the server closed the connection within the time (after what it sent).
    bool closedWithin(std::chrono::milliseconds within);

private:
    int fd_ = -1;
    bool closed_ = false;
};

// The status of an HTTP response ("HTTP/1.1 431 ..." → 431); 0 when there is none.
int statusOf(const std::string& response);
// The body of an HTTP response with a Content-Length; "" when there is none.
std::string bodyOf(const std::string& response);
