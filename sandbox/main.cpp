// pelorin-sandbox: a stand-in for the platform server, on loopback, for development,
// tests and the demo. See docs/sandbox.md.
#include "platform/core/JsonReader.h"
#include "sandbox/ApiServer.h"
#include "sandbox/Pictures.h"
#include "sandbox/Store.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <sys/random.h>
#include <thread>
#include <unistd.h>

namespace {

struct Options {
    int port = 0;
    std::string seed = PELORIN_SANDBOX_SEED;
    bool admin = false;
    bool watchStdin = false;
    sandbox::RequestLimits limits;
};

const char* const kUsage =
    "usage: pelorin-sandbox [--port N] [--seed FILE] [--admin] [--timeout-ms N] [--watch-stdin]\n";

// A whole number in [low, high], or false.
bool number(const char* text, long low, long high, long& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && errno == 0 && value >= low && value <= high;
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--admin") {
            options.admin = true;
        } else if (arg == "--watch-stdin") {
            options.watchStdin = true;
        } else if (arg == "--port" && hasValue) {
            long port = 0;
            if (!number(argv[++i], 0, 65535, port)) {
                return false;
            }
            options.port = static_cast<int>(port);
        } else if (arg == "--timeout-ms" && hasValue) {
            long ms = 0;
            if (!number(argv[++i], 1, 600000, ms)) {
                return false;
            }
            options.limits.timeout = std::chrono::milliseconds(ms);
        } else if (arg == "--seed" && hasValue) {
            options.seed = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

nlohmann::json readSeed(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        throw std::runtime_error("cannot read the seed " + path);
    }
    std::stringstream text;
    text << file.rdbuf();
    nlohmann::json seed = platform::JsonReader::read(text.str());
    if (seed.is_discarded()) {
        throw std::runtime_error("the seed " + path + " is not JSON, or nests too deep");
    }
    return seed;
}

// 32 bytes from the kernel's CSPRNG, in hex: what an admin request must carry.
std::string adminToken() {
    unsigned char bytes[32];
    for (size_t got = 0; got < sizeof bytes;) {
        const ssize_t more = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (more < 0 && errno != EINTR) {
            throw std::runtime_error("no random bytes for the admin token");
        }
        got += more > 0 ? static_cast<size_t>(more) : 0;
    }
    static const char kHex[] = "0123456789abcdef";
    std::string token;
    for (const unsigned char byte : bytes) {
        token += kHex[byte >> 4];
        token += kHex[byte & 15];
    }
    return token;
}

// A harness keeps our stdin open while it lives; when it dies without stopping us, the
// end of input stops the server instead of leaving it behind.
void stopAtEndOfInput() {
    std::thread([] {
        char buffer[256];
        while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
        }
        ::kill(::getpid(), SIGTERM);
    }).detach();
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Signals are taken by one thread with sigwait, so stopping is an ordinary call.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    try {
        sandbox::Store store(readSeed(options.seed));
        sandbox::Pictures pictures(store.portraitPaths(), store.garmentPicturePaths());
        const std::string token = options.admin ? adminToken() : "";
        sandbox::ApiServer server(store, pictures, token, options.limits);
        const int port = server.bind(options.port);
        std::printf("listening on 127.0.0.1:%d\n", port);
        if (options.admin) {
            std::printf("admin token %s\n", token.c_str()); // stdout only: the log never has it
        }
        std::fflush(stdout);
        if (options.watchStdin) {
            stopAtEndOfInput();
        }
        std::thread stopper([&server, stopSignals] {
            int received = 0;
            sigwait(&stopSignals, &received);
            server.stop();
        });
        server.run();
        // run() also ends when the listening socket fails; wake the stopper then.
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pelorin-sandbox: %s\n", error.what());
        return 1;
    }
    return 0;
}
