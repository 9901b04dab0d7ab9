/*
 * Runs the sandbox executable as a child process for tests and talks to it over loopback HTTP.
 * start() spawns it with pipes on stdout and stdin, reads the port it prints (and, with admin on,
 * a token), then polls until it answers. The stdin pipe stays open for the child's whole life.
 * stop() ends the child gently and then by force, crash() kills it at once, and restart() crashes
 * it and starts a new one on the same port. admin() and setFault() send JSON commands carrying the
 * token to its /__sandbox/ endpoints.
 */
#include "platform/testing/SandboxServer.h"

#include "platform/core/BuildInfo.h"
#include "platform/core/JsonReader.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace platform::testing {

namespace {

using Clock = std::chrono::steady_clock;
// Bounds both reading the start lines and waiting for the first answer.
constexpr auto kStartTimeout = std::chrono::seconds(10);

// Owns one descriptor and closes it on destruction or reset, so early returns and exceptions leave
// no pipe or socket open; -1 means empty.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }

private:
    int fd_;
};

// Clamped to 0 so poll returns at once, since a negative timeout would make it wait forever.
int msLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Reads a line the server prints at start ("listening on 127.0.0.1:PORT", "admin token ...").
std::string readLine(int fd, Clock::time_point deadline) {
    std::string line;
    char c = 0;
    // Reads byte by byte, so nothing past the newline is consumed and the next readLine starts on
    // the next line.
    while (line.find('\n') == std::string::npos) {
        pollfd ready{fd, POLLIN, 0};
        // A timeout, a poll error or end of file (the child exiting) all throw.
        if (::poll(&ready, 1, msLeft(deadline)) <= 0 || ::read(fd, &c, 1) != 1) {
            throw std::runtime_error("pelorin-sandbox did not print where it listens (and its token)");
        }
        line += c;
    }
    return line;
}

void connectTo(int port, FileDescriptor& socketFd) {
    // SOCK_CLOEXEC keeps the socket out of children spawned later.
    socketFd.reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // On any failure the descriptor ends up -1, which callers test.
    if (socketFd.get() < 0 ||
        ::connect(socketFd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        socketFd.reset();
    }
}

// One HTTP/1.0 exchange on loopback; answers the whole response ("" when it fails).
std::string httpExchange(int port, const std::string& request) {
    FileDescriptor socketFd;
    connectTo(port, socketFd);
    // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE; a partial send
    // counts as a failure.
    if (socketFd.get() < 0 || ::send(socketFd.get(), request.data(), request.size(), MSG_NOSIGNAL) !=
                                  static_cast<ssize_t>(request.size())) {
        return {};
    }
    std::string response;
    char buffer[4096];
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    pollfd ready{socketFd.get(), POLLIN, 0};
    // Reads until the server closes the connection (HTTP/1.0), a read fails, or 5 s have passed in
    // all.
    while (::poll(&ready, 1, msLeft(deadline)) > 0) {
        const ssize_t got = ::read(socketFd.get(), buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        response.append(buffer, static_cast<size_t>(got));
    }
    return response;
}

std::string fromEnvironment(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset.
    return value != nullptr && *value != '\0' ? value : fallback;
}

} // namespace

SandboxServer::SandboxServer() : SandboxServer(Options{}) {}

SandboxServer::SandboxServer(Options options) : options_(std::move(options)) {}

SandboxServer::~SandboxServer() {
    stop();
}

// The environment variable wins over the build-time path.
std::string SandboxServer::defaultExecutable() {
#ifdef PELORIN_SANDBOX_EXECUTABLE
    return fromEnvironment("PELORIN_SANDBOX", PELORIN_SANDBOX_EXECUTABLE);
#else
    return fromEnvironment("PELORIN_SANDBOX", "pelorin-sandbox");
#endif
}

std::string SandboxServer::defaultSeed() {
#ifdef PELORIN_SANDBOX_SEED
    return fromEnvironment("PELORIN_SANDBOX_SEED", PELORIN_SANDBOX_SEED);
#else
    return fromEnvironment("PELORIN_SANDBOX_SEED", PELORIN_SOURCE_DIR "/sandbox/seed.json");
#endif
}

void SandboxServer::start() {
    if (running()) {
        return;
    }
    int output[2];
    int input[2];
    // All four ends are close-on-exec; posix_spawn's dup2 onto 0 and 1 clears the flag on those
    // copies, so the child keeps only its stdin and stdout.
    if (::pipe2(output, O_CLOEXEC) != 0 || ::pipe2(input, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make pipes for pelorin-sandbox");
    }
    FileDescriptor readEnd(output[0]);
    FileDescriptor writeEnd(output[1]);
    FileDescriptor childInput(input[0]);
    input_ = input[1]; // held open while we live; the server stops when it closes
    // wantedPort_ is 0 except inside restart(), which sets it to the old port.
    std::vector<std::string> args = {
        options_.executable, "--port", std::to_string(wantedPort_), "--seed", options_.seed, "--watch-stdin"};
    if (options_.admin) {
        args.emplace_back("--admin");
    }
    if (options_.timeoutMs > 0) {
        args.insert(args.end(), {"--timeout-ms", std::to_string(options_.timeoutMs)});
    }
    std::vector<char*> argv;
    // arg.data() is writable since C++17 and points into args, which outlives the spawn.
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, childInput.get(), STDIN_FILENO);
    if (!options_.log.empty()) {
        // With a log path set, the child's stderr goes to that file, created with owner-only
        // permissions; otherwise it shares ours.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, options_.log.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
    }
    const int failed = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copies of the child's ends are closed, so a child that exits gives end of file
    // on readEnd instead of a wait until the deadline.
    writeEnd.reset();
    childInput.reset();
    if (failed != 0) {
        pid_ = -1;
        // No child was made, so only the input end needs closing.
        closeInput();
        throw std::runtime_error("cannot start " + options_.executable);
    }
    try {
        const auto deadline = Clock::now() + kStartTimeout;
        const std::string line = readLine(readEnd.get(), deadline);
        port_ = std::atoi(line.substr(line.rfind(':') + 1).c_str());
        if (options_.admin) {
            token_ = readLine(readEnd.get(), deadline); // "admin token TOKEN"
            // "admin token abc\n" keeps "abc\n" after the last space, then pop_back drops the
            // newline.
            token_ = token_.substr(token_.rfind(' ') + 1);
            token_.pop_back(); // the line's end
        }
        waitUntilAnswering();
    } catch (...) {
        // Takes down a child that started but never finished starting, so a failed start leaves
        // nothing running.
        stop();
        throw;
    }
}

void SandboxServer::waitUntilAnswering() const {
    const auto deadline = Clock::now() + kStartTimeout;
    // Any HTTP/1.x status line counts as answering, whatever its code; an empty reply from a
    // refused connection is retried every 20 ms.
    while (httpExchange(port_, "GET / HTTP/1.0\r\n\r\n").rfind("HTTP/1.", 0) != 0) {
        if (Clock::now() > deadline) {
            throw std::runtime_error("pelorin-sandbox does not answer on port " + std::to_string(port_));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void SandboxServer::closeInput() {
    if (input_ >= 0) {
        ::close(input_);
        input_ = -1;
    }
}

void SandboxServer::stop() {
    if (!running()) {
        return;
    }
    // Closing stdin comes first, then SIGTERM, then SIGKILL once 5 s have passed.
    closeInput();
    ::kill(pid_, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    int status = 0;
    // WNOHANG polls every 10 ms; 0 means the child is still running.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
    port_ = 0;
    token_.clear();
}

// Unlike stop(), gives the child no chance to shut down.
void SandboxServer::crash() {
    if (!running()) {
        return;
    }
    closeInput();
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    port_ = 0;
}

void SandboxServer::restart() {
    // The old port is saved before crash() zeroes port_, and cleared afterwards even when start
    // throws, so later plain starts do not reuse it.
    wantedPort_ = port_;
    crash();
    try {
        start();
    } catch (...) {
        wantedPort_ = 0;
        throw;
    }
    wantedPort_ = 0;
}

std::string SandboxServer::host() const {
    return "127.0.0.1:" + std::to_string(port_);
}

std::string SandboxServer::url(const std::string& path) const {
    return "http://" + host() + "/" + path;
}

Value SandboxServer::admin(const std::string& endpoint, const Value& body) const {
    const std::string content = body.dump();
    const std::string response = httpExchange(
        port_, "POST /__sandbox/" + endpoint + " HTTP/1.0\r\nContent-Type: application/json\r\n" +
                   kTokenHeader + ": " + token_ + "\r\nContent-Length: " + std::to_string(content.size()) +
                   "\r\n\r\n" + content);
    const auto bodyStart = response.find("\r\n\r\n");
    // The body is whatever follows the blank line after the headers; a missing blank line or a
    // reply that is not a JSON object counts as a refusal.
    Value reply = bodyStart == std::string::npos ? Value() : JsonReader::read(response.substr(bodyStart + 4));
    if (!reply.is_object()) {
        throw std::runtime_error("pelorin-sandbox refused the admin request to " + endpoint);
    }
    return reply;
}

void SandboxServer::setFault(const std::string& path, const std::string& mode, int ms, int count) const {
    Value fault = Value::object();
    fault["path"] = path;
    fault["mode"] = mode;
    fault["ms"] = ms;
    fault["count"] = count;
    const Value reply = admin("faults", fault);
    // An object reply with a non-zero status is also a refusal, and its msg field goes into the
    // error.
    if (integerValue(reply["status"]) != 0) {
        throw std::runtime_error("pelorin-sandbox refused the fault: " + textForKey(reply, "msg"));
    }
}

void SandboxServer::clearFaults() const {
    // Sets mode none for the path pattern "*".
    setFault("*", "none");
}

} // namespace platform::testing
