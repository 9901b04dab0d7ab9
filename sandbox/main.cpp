// pelorin-sandbox: a stand-in for the platform server, on loopback, for development,
// tests and the demo. See docs/sandbox.md.
#include "platform/core/JsonReader.h"
#include "sandbox/ApiServer.h"
#include "sandbox/Pictures.h"
#include "sandbox/Store.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

struct Options {
    int port = 0;
    std::string seed = PELORIN_SANDBOX_SEED;
    bool admin = false;
    bool watchStdin = false;
};

const char* const kUsage = "usage: pelorin-sandbox [--port N] [--seed FILE] [--admin] [--watch-stdin]\n";

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--admin") {
            options.admin = true;
        } else if (arg == "--watch-stdin") {
            options.watchStdin = true;
        } else if (arg == "--port" && hasValue) {
            char* end = nullptr;
            const long port = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || port < 0 || port > 65535) {
                return false;
            }
            options.port = static_cast<int>(port);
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
        sandbox::ApiServer server(store, pictures, options.admin);
        const int port = server.bind(options.port);
        std::printf("listening on 127.0.0.1:%d\n", port);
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
