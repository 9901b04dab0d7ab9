#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace sandbox {

// How a request's reply is spoiled, chosen per action path by the admin endpoint.
enum class FaultMode {
    Delay,       // wait, then answer normally
    Hang,        // answer nothing; give up only after `ms` (the client gives up first)
    Cut,         // send the headers and half the body, then close the connection
    NotJson,     // a body that is not JSON at all
    NotObject,   // JSON that is not an object
    WrongType,   // the right body under a content type the app does not accept
    ServerError, // HTTP 500
    WrongKinds,  // the reply with every text as a number and every number as a text
    Missing,     // the reply with nothing but its "status"
};

// The mode's name in admin requests and the log ("delay", "cut", ...).
const char* faultModeName(FaultMode mode);

// The reply as the WrongKinds and Missing modes send it; other modes leave it alone.
nlohmann::json reshaped(FaultMode mode, const nlohmann::json& reply);

struct Fault {
    FaultMode mode = FaultMode::Delay;
    std::chrono::milliseconds wait{0};
    int remaining = -1; // requests left to spoil; -1 until cleared
};

// The faults in force, by path ("*" for every action). Thread-safe: waits run on the
// server's request threads and end early when the server stops.
class FaultTable {
public:
    // Applies one admin request (see docs/sandbox.md); answers "" or what is wrong with it.
    std::string configure(const nlohmann::json& request);
    // The fault for this request, counting it against the fault's remaining uses.
    std::optional<Fault> take(const std::string& path);
    // Sleeps for the duration unless shutdown() comes first.
    void wait(std::chrono::milliseconds duration);
    void shutdown();

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::map<std::string, Fault> faults_;
};

} // namespace sandbox
