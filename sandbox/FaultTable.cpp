#include "sandbox/FaultTable.h"

#include <array>
#include <utility>

namespace sandbox {

namespace {

const std::array<std::pair<const char*, FaultMode>, 7> kModes = {{
    {"delay", FaultMode::Delay},
    {"hang", FaultMode::Hang},
    {"cut", FaultMode::Cut},
    {"not-json", FaultMode::NotJson},
    {"not-object", FaultMode::NotObject},
    {"wrong-type", FaultMode::WrongType},
    {"server-error", FaultMode::ServerError},
}};

// A hang that nobody clears still ends, so that its thread comes back to the pool.
constexpr std::chrono::milliseconds kDefaultHang{30000};

std::string normalised(std::string path) {
    return path.rfind('/', 0) == 0 ? path.substr(1) : path;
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

std::string FaultTable::configure(const nlohmann::json& request) {
    if (!request.is_object() || !request.contains("path") || !request["path"].is_string() ||
        !request.contains("mode") || !request["mode"].is_string()) {
        return "a fault needs \"path\" and \"mode\" texts";
    }
    for (const char* key : {"ms", "count"}) {
        if (request.contains(key) && !request[key].is_number_integer()) {
            return std::string("\"") + key + "\" must be a whole number";
        }
    }
    const std::string path = normalised(request["path"]);
    const std::string mode = request["mode"];
    std::lock_guard<std::mutex> held(mutex_);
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
            Fault fault{value, std::chrono::milliseconds(request.value("ms", 0)), request.value("count", -1)};
            if (value == FaultMode::Hang && fault.wait.count() <= 0) {
                fault.wait = kDefaultHang;
            }
            faults_[path] = fault;
            return {};
        }
    }
    return "unknown mode \"" + mode + "\"";
}

std::optional<Fault> FaultTable::take(const std::string& path) {
    std::lock_guard<std::mutex> held(mutex_);
    auto found = faults_.find(normalised(path));
    if (found == faults_.end()) {
        found = faults_.find("*");
    }
    if (found == faults_.end()) {
        return std::nullopt;
    }
    Fault fault = found->second;
    if (found->second.remaining > 0 && --found->second.remaining == 0) {
        faults_.erase(found);
    }
    return fault;
}

void FaultTable::wait(std::chrono::milliseconds duration) {
    std::unique_lock<std::mutex> held(mutex_);
    wake_.wait_for(held, duration, [this] { return stopping_; });
}

void FaultTable::shutdown() {
    {
        std::lock_guard<std::mutex> held(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
}

} // namespace sandbox
