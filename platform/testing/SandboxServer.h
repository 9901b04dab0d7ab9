#pragma once

#include "platform/core/Value.h"

#include <string>
#include <sys/types.h>

namespace platform::testing {

// Runs the stand-in platform server (pelorin-sandbox) for an integration test: starts
// the executable on an ephemeral loopback port with a seed, waits until it answers,
// and stops it (SIGTERM, then SIGKILL, and waitpid) when stopped or destroyed.
class SandboxServer {
public:
    struct Options {
        std::string executable = defaultExecutable();
        std::string seed = defaultSeed();
        bool admin = true; // the /__sandbox/ endpoints: faults and new orders
        int timeoutMs = 0; // how long a request may take to arrive whole; 0: the server's own
        std::string log;   // a file for the server's request log; "": ours (stderr)
    };

    // The header that carries the admin token the server printed at start.
    static constexpr const char* kTokenHeader = "X-Sandbox-Token";

    SandboxServer();
    explicit SandboxServer(Options options);
    ~SandboxServer();
    SandboxServer(const SandboxServer&) = delete;
    SandboxServer& operator=(const SandboxServer&) = delete;

    // Throws std::runtime_error when the server does not come up within a few seconds.
    void start();
    void stop();
    // Ends the server at once (SIGKILL), as a crash would: its connections drop unannounced.
    void crash();
    // Crashes the server and starts a fresh one from the seed on the same port, as a server
    // restarted under a running app: the app's kept-alive connections go stale.
    void restart();
    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    int port() const { return port_; }
    // "127.0.0.1:PORT": the API host as the app stores it (no scheme).
    std::string host() const;
    // "http://127.0.0.1:PORT/path"; path without a leading slash.
    std::string url(const std::string& path = "") const;
    // The admin token of this run; "" without admin endpoints.
    const std::string& token() const { return token_; }

    // Posts a JSON body to an admin endpoint ("faults", "orders") and answers the reply.
    Value admin(const std::string& endpoint, const Value& body) const;
    // A fault for one action path; see docs/sandbox.md for the modes.
    void setFault(const std::string& path, const std::string& mode, int ms = 0, int count = -1) const;
    void clearFaults() const;

    // $PELORIN_SANDBOX, else the executable the build made.
    static std::string defaultExecutable();
    // $PELORIN_SANDBOX_SEED, else the repository's sandbox/seed.json.
    static std::string defaultSeed();

private:
    void waitUntilAnswering() const;
    void closeInput();

    Options options_;
    pid_t pid_ = -1;
    int input_ = -1; // the write end of the server's stdin
    int port_ = 0;
    std::string token_;
    int wantedPort_ = 0; // the port start() asks for; 0 takes a free one
};

} // namespace platform::testing
