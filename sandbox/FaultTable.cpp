/*
 * Keeps the faults that the admin endpoint sets, keyed by action path without its leading slash,
 * with "*" standing for every path. configure() checks a request's texts and numbers before it
 * takes the lock and then adds, replaces or removes an entry. take() is called per request and
 * counts down limited faults. wait() sleeps on the condition variable that shutdown() wakes.
 * reshaped() rewrites a reply for the two modes that change its content.
 */
#include "sandbox/FaultTable.h"

#include "platform/core/Number.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace sandbox {

namespace {

// The names that admin requests use; "none" is not a mode and configure() handles it on its own.
const std::array<std::pair<const char*, FaultMode>, 9> kModes = {{
    {"delay", FaultMode::Delay},
    {"hang", FaultMode::Hang},
    {"cut", FaultMode::Cut},
    {"not-json", FaultMode::NotJson},
    {"not-object", FaultMode::NotObject},
    {"wrong-type", FaultMode::WrongType},
    {"server-error", FaultMode::ServerError},
    {"wrong-kinds", FaultMode::WrongKinds},
    {"missing", FaultMode::Missing},
}};

// A hang that nobody clears still ends, so that its thread comes back to the pool.
constexpr std::chrono::milliseconds kDefaultHang{30000};

std::string normalised(std::string path) {
    // Removes only the first slash: "/a" and "a" become the same key, while "//a" becomes "/a".
    return path.rfind('/', 0) == 0 ? path.substr(1) : path;
}

// What each number of a fault may be. A delay fits the 32 bits a client's int holds; a count
// of 0 would spoil nothing, yet never clear.
struct Range {
    const char* key;
    long long low;
    long long high;
    bool zero;
    const char* meaning;
};
// ms may be 0, while count rejects 0 and anything below -1, so a count of -5 or 0 is refused.
const std::array<Range, 2> kRanges = {{
    {"ms", 0, INT32_MAX, true, "milliseconds, 0 to 2147483647"},
    {"count", -1, INT32_MAX, false, "-1 (until cleared) or 1 to 2147483647 requests"},
}};

// What is wrong with the fault's numbers; "" when nothing.
std::string badNumber(const nlohmann::json& request) {
    for (const Range& range : kRanges) {
        if (!request.contains(range.key)) {
            continue;
        }
        const nlohmann::json& value = request[range.key];
        // A fractional number such as 1.5 fails is_number_integer before the range checks run.
        if (!value.is_number_integer() || value < range.low || value > range.high ||
            (!range.zero && value == 0)) {
            return std::string("\"") + range.key + "\" must be a whole number: " + range.meaning;
        }
    }
    return {};
}

// The number a text spells; 0 when it spells none.
nlohmann::json spelledNumber(const std::string& text) {
    std::size_t used = 0;
    const double number = platform::Number::parse(text, &used);
    // A text with anything after the number, such as "12abc", counts as no number and gives 0.
    if (used == 0 || used != text.size() || !std::isfinite(number)) {
        return 0;
    }
    // "3" becomes the integer 3 and "2.5" stays a double, as does any value of magnitude 1e15 or
    // more.
    const bool whole = std::fabs(number) < 1e15 && number == std::trunc(number);
    return whole ? nlohmann::json(static_cast<long long>(number)) : nlohmann::json(number);
}

// Numbers as texts and texts as numbers, all the way down: the kinds a careless server sends,
// with the meaning kept where it can be ("status" 0 becomes "0", which still reads as 0).
nlohmann::json swappedKinds(const nlohmann::json& value) {
    if (value.is_number()) {
        // dump() spells the number as JSON writes it: 0 becomes "0" and 2.5 becomes "2.5".
        return value.dump();
    }
    if (value.is_string()) {
        return spelledNumber(value.get_ref<const std::string&>());
    }
    nlohmann::json swapped = value;
    // Object keys stay as they are and only the values are swapped; null and booleans pass through
    // unchanged.
    if (value.is_structured()) {
        for (auto& item : swapped) {
            item = swappedKinds(item);
        }
    }
    return swapped;
}

} // namespace

const char* faultModeName(FaultMode mode) {
    for (const auto& [name, value] : kModes) {
        if (value == mode) {
            return name;
        }
    }
    return "?";
}

nlohmann::json reshaped(FaultMode mode, const nlohmann::json& reply) {
    if (mode == FaultMode::WrongKinds) {
        return swappedKinds(reply);
    }
    if (mode == FaultMode::Missing && reply.is_object()) {
        // Missing keeps only "status", or leaves an empty object; a reply that is not an object is
        // returned unchanged.
        return reply.contains("status") ? nlohmann::json{{"status", reply["status"]}}
                                        : nlohmann::json::object();
    }
    return reply;
}

std::string FaultTable::configure(const nlohmann::json& request) {
    if (!request.is_object() || !request.contains("path") || !request["path"].is_string() ||
        !request.contains("mode") || !request["mode"].is_string()) {
        return "a fault needs \"path\" and \"mode\" texts";
    }
    if (const std::string problem = badNumber(request); !problem.empty()) {
        return problem;
    }
    const std::string path = normalised(request["path"]);
    const std::string mode = request["mode"];
    std::lock_guard<std::mutex> held(mutex_);
    // "none" removes one path's fault, or every fault with "*"; removing a path that has none does
    // nothing.
    if (mode == "none") {
        if (path == "*") {
            faults_.clear();
        } else {
            faults_.erase(path);
        }
        return {};
    }
    for (const auto& [name, value] : kModes) {
        if (mode == name) {
            // Without ms the wait is 0, and without count the fault stays until it is cleared
            // (-1).
            Fault fault{value, std::chrono::milliseconds(request.value("ms", 0)), request.value("count", -1)};
            // A hang of 0 ms would return at once, so it is given kDefaultHang instead.
            if (value == FaultMode::Hang && fault.wait.count() <= 0) {
                fault.wait = kDefaultHang;
            }
            // Replaces any earlier fault on the same path.
            faults_[path] = fault;
            return {};
        }
    }
    return "unknown mode \"" + mode + "\"";
}

std::optional<Fault> FaultTable::take(const std::string& path) {
    std::lock_guard<std::mutex> held(mutex_);
    // An exact path wins over the "*" entry.
    auto found = faults_.find(normalised(path));
    if (found == faults_.end()) {
        found = faults_.find("*");
    }
    if (found == faults_.end()) {
        return std::nullopt;
    }
    Fault fault = found->second;
    // A fault with -1 never counts down. With count 2, the first take leaves 1 and the second
    // reaches 0 and erases the entry; the copy returned still holds the value from before the
    // decrement.
    if (found->second.remaining > 0 && --found->second.remaining == 0) {
        faults_.erase(found);
    }
    return fault;
}

void FaultTable::wait(std::chrono::milliseconds duration) {
    std::unique_lock<std::mutex> held(mutex_);
    // Returns early once stopping_ is set, and after shutdown every later wait returns at once.
    wake_.wait_for(held, duration, [this] { return stopping_; });
}

void FaultTable::shutdown() {
    {
        std::lock_guard<std::mutex> held(mutex_);
        // Setting the flag under the mutex means a waiter cannot check it and then miss the
        // notify.
        stopping_ = true;
    }
    wake_.notify_all();
}

} // namespace sandbox
