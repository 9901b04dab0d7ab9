#include "platform/core/JsonReader.h"
#include "sandbox/Actions.h"
#include "sandbox/ApiServer.h"
#include "sandbox/Pictures.h"
#include "sandbox/Store.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* boundary = "pelorinFuzzBoundary";

nlohmann::json seed() {
    std::ifstream file(PELORIN_SANDBOX_SEED);
    std::stringstream text;
    text << file.rdbuf();
    return platform::JsonReader::read(text.str());
}

// The stand-in server on loopback for the whole run, its admin routes closed (no token).
struct Server {
    Server()
        : store(seed()), pictures(store.portraitPaths(), store.garmentPicturePaths()),
          api(store, pictures, /*adminToken=*/"", sandbox::RequestLimits{}) {
        port = api.bind(0);
        thread = std::thread([this] { api.run(); });
    }
    ~Server() {
        api.stop();
        thread.join();
    }
    sandbox::Store store;
    sandbox::Pictures pictures;
    sandbox::ApiServer api;
    int port = 0;
    std::thread thread;
};

// Whether the answer holds its head and as many bytes of body as the head announced.
bool complete(const std::string& answer) {
    const auto head = answer.find("\r\n\r\n");
    const auto field = answer.find("Content-Length: ");
    if (head == std::string::npos || field == std::string::npos || field > head)
        return false;
    return answer.size() - head - 4 >= std::strtoull(answer.c_str() + field + 16, nullptr, 10);
}

// A socket connected to the server. libFuzzer's time-out alarm interrupts a connect now and
// then, so a failed one is tried again; a server that stopped listening ends the run.
int connectTo(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            return fd;
        std::fprintf(stderr, "fuzz_sandbox_form: cannot connect: %s\n", std::strerror(errno));
        if (fd >= 0)
            close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::abort();
}

// Sends the request, then reads the answer until it is whole or the server has closed; "" when
// the server reset the connection. Ours is reset as soon as the answer is in: a run opens more
// connections than there are local ports, and a closed one would hold its port for a minute.
std::string exchange(int port, const std::string& request) {
    const int fd = connectTo(port);
    const timeval wait{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    const linger reset{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    for (std::size_t sent = 0; sent < request.size();) {
        const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        sent += static_cast<std::size_t>(n);
    }
    std::string answer;
    char chunk[4096];
    ssize_t n = 0;
    while (!complete(answer) && ((n = recv(fd, chunk, sizeof chunk, 0)) > 0 || (n < 0 && errno == EINTR))) {
        if (n > 0)
            answer.append(chunk, static_cast<std::size_t>(n));
    }
    close(fd);
    return n < 0 ? std::string() : answer;
}

} // namespace

// The server's reading of a posted form: the first byte picks the action, the rest is the
// multipart body as sent. Every answer is a JSON envelope.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Server server;
    static const std::vector<std::string> paths = sandbox::Actions::paths();
    if (size == 0)
        return -1;
    const std::string& path = paths[data[0] % paths.size()];
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string request = "POST /" + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                                "Content-Type: multipart/form-data; boundary=" + boundary +
                                "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    const std::string answer = exchange(server.port, request);
    // A body refused before it was read whole may be answered with a reset.
    if (answer.empty())
        return 0;
    const auto bodyStart = answer.find("\r\n\r\n");
    if (answer.rfind("HTTP/1.1 200", 0) != 0 || bodyStart == std::string::npos)
        std::abort();
    const std::string_view content = std::string_view(answer).substr(bodyStart + 4);
    // A refusal that closes on a body it has not read loses its own body on the way at times
    // (the kernel resets the connection); only an answer that arrived whole is judged.
    if (!complete(answer))
        return 0;
    const auto reply = platform::JsonReader::read(content);
    if (!reply.is_object() || !reply.contains("status"))
        std::abort();
    return 0;
}
