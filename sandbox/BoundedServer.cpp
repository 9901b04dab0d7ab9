/*
 * Runs httplib's server with its own per-connection loop: each accepted socket is wrapped in a
 * RequestStream bounded by the limits, and that stream reads every request head itself before
 * httplib sees it. A request the stream rejects gets a fixed error status through refuse() and the
 * connection ends; a whole request goes on to httplib's process_request. The constructor installs
 * a thread pool capped at kThreadCeiling and the body limit. The hooks let the owner count a
 * request's start, fill a refusal's body and log refusals.
 */
#include "sandbox/BoundedServer.h"

#include "sandbox/RequestThreads.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace sandbox {

namespace {

using Outcome = RequestStream::Outcome;

struct Refusal {
    Outcome outcome;
    int status;
    const char* reason;
};

// Outcomes without an entry, such as a client that went away, get no answer at all.
const std::array<Refusal, 5> kRefusals = {{
    {Outcome::TimedOut, 408, "Request Timeout"},
    {Outcome::UriTooLong, 414, "URI Too Long"},
    {Outcome::HeadTooLarge, 431, "Request Header Fields Too Large"},
    {Outcome::BodyTooLarge, 413, "Payload Too Large"},
    {Outcome::Malformed, 400, "Bad Request"},
}};

// The method and path of a request line, as far as it came.
httplib::Request requestOf(const std::string& line) {
    httplib::Request request;
    std::istringstream words(line);
    std::string target;
    words >> request.method >> target;
    // A target without '?' is kept whole, since find gives npos and substr then takes everything.
    request.path = target.substr(0, target.find('?'));
    return request;
}

} // namespace

BoundedServer::BoundedServer(const RequestLimits& limits) : limits_(limits) {
    // httplib builds its task queue with this factory, so connections run on RequestThreads
    // instead of httplib's default pool.
    new_task_queue = [] { return new RequestThreads(kThreadCeiling); };
    set_payload_max_length(limits.body);
}

int BoundedServer::bindLoopback(int port) {
    // With port 0, bind_to_any_port both binds and reports the chosen port; otherwise the port
    // given is bound next and answered as it is.
    const int bound = port == 0 ? bind_to_any_port("127.0.0.1") : port;
    if (bound <= 0 || (port != 0 && !bind_to_port("127.0.0.1", port))) {
        throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port));
    }
    // httplib listens with a backlog of 5: a burst of connections past it has its SYNs dropped,
    // and each client then waits a second or more to connect. Listening again widens it.
    ::listen(svr_sock_, SOMAXCONN);
    return bound;
}

bool BoundedServer::process_and_close_socket(socket_t sock) {
    // The loop treats an invalidated listening socket as the sign that the server is stopping, so
    // kept-alive connections end after their current request.
    const auto stopping = [this] { return svr_sock_ == INVALID_SOCKET; };
    RequestStream stream(sock, limits_, stopping);
    bool served = false;
    // At most keep_alive_max_count_ requests per connection; left == 1 tells process_request that
    // this is the last one.
    for (size_t left = keep_alive_max_count_; left > 0 && !stopping(); --left) {
        // The flag is true only for the connection's first request.
        if (!stream.waitForRequest(left == keep_alive_max_count_)) {
            break;
        }
        if (hooks_.start) {
            hooks_.start();
        }
        const Outcome outcome = stream.readRequest();
        if (outcome != Outcome::Ready) {
            // The refusal carries "Connection: close", so the loop ends without reading further
            // from the socket.
            refuse(stream, outcome);
            break;
        }
        bool closed = false;
        // closed is set by httplib when the exchange asked for the connection to close.
        served = process_request(stream, left == 1, closed, nullptr);
        if (!served || closed) {
            break;
        }
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
}

// Answers with the status, a body from the hook and "Connection: close", then logs it.
void BoundedServer::refuse(RequestStream& stream, Outcome outcome) const {
    const auto found = std::find_if(kRefusals.begin(), kRefusals.end(),
                                    [outcome](const Refusal& refusal) { return refusal.outcome == outcome; });
    if (found == kRefusals.end()) {
        return; // the client went away: nobody to answer
    }
    httplib::Request request = requestOf(stream.requestLine());
    stream.get_remote_ip_and_port(request.remote_addr, request.remote_port);
    httplib::Response response;
    response.status = found->status;
    if (hooks_.refuse) {
        hooks_.refuse(request, response);
    }
    // If the hook changed the status, the fixed reason no longer fits and "OK" is used: a hook
    // setting 200 sends "200 OK".
    const std::string reason = response.status == found->status ? found->reason : "OK";
    std::string answer = "HTTP/1.1 " + std::to_string(response.status) + " " + reason + "\r\n";
    if (response.has_header("Content-Type")) {
        answer += "Content-Type: " + response.get_header_value("Content-Type") + "\r\n";
    }
    answer += "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n";
    answer += response.body;
    // Writes until the whole answer is out or a write fails; partial writes advance sent.
    for (size_t sent = 0; sent < answer.size();) {
        const ssize_t wrote = stream.write(answer.data() + sent, answer.size() - sent);
        if (wrote <= 0) {
            break;
        }
        sent += static_cast<size_t>(wrote);
    }
    if (hooks_.log) {
        hooks_.log(request, response);
    }
    stream.linger();
}

} // namespace sandbox
