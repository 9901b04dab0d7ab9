#include "platform/core/UserDefaults.h"

#include "platform/core/AppPaths.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"

namespace platform {
namespace {

void setAside(const std::filesystem::path& file, const std::string& reason) {
    std::string error;
    if (auto aside = AtomicFile::setAside(file, &error))
        log("user defaults: " + file.string() + " is unusable (" + reason + "); kept as " +
            aside->filename().string() + ", starting empty");
    else
        log("user defaults: " + file.string() + " is unusable (" + reason +
            ") and could not be moved: " + error + "; starting empty");
}

} // namespace

UserDefaults& UserDefaults::standard() {
    // Never destroyed: a save posted to the run loop may outlive static destruction order.
    static UserDefaults* defaults = new UserDefaults();
    return *defaults;
}

UserDefaults::UserDefaults() = default;

std::filesystem::path UserDefaults::filePath() const {
    return AppPaths::library() / "Preferences" / "defaults.json";
}

Value UserDefaults::objectForKey(std::string_view key) const {
    if (auto found = arguments_.find(key); found != arguments_.end())
        return *found;
    ensureLoaded();
    auto found = stored_.find(key);
    return found == stored_.end() ? Value() : *found;
}

void UserDefaults::setObject(const Value& value, std::string_view key) {
    Value clean = withoutNulls(value);
    if (clean.is_null()) {
        removeObject(key);
        return;
    }
    ensureLoaded();
    stored_[std::string(key)] = std::move(clean);
    markChanged();
}

void UserDefaults::removeObject(std::string_view key) {
    ensureLoaded();
    if (auto found = stored_.find(key); found != stored_.end()) {
        stored_.erase(found);
        markChanged();
    }
}

void UserDefaults::markChanged() {
    dirty_ = true;
    if (saveScheduled_)
        return;
    saveScheduled_ = true;
    RunLoop::main().post([this] {
        saveScheduled_ = false;
        synchronize();
    });
}

bool UserDefaults::synchronize() {
    ensureLoaded();
    if (!dirty_)
        return true;
    if (!AppPaths::ensureDirectory(path_.parent_path()))
        return false;
    if (!AtomicFile::write(path_, stored_.dump(-1, ' ', false, Value::error_handler_t::replace), 0600))
        return false;
    dirty_ = false;
    return true;
}

void UserDefaults::reload() {
    loaded_ = false;
    dirty_ = false;
    ensureLoaded();
}

void UserDefaults::ensureLoaded() const {
    auto file = filePath();
    // A new app root (tests switch roots) means other defaults; unsaved changes stay behind.
    if (loaded_ && file == path_)
        return;
    loaded_ = true;
    dirty_ = false;
    path_ = file;
    stored_ = Value::object();
    AtomicFile::removeLeftovers(file);
    std::error_code error;
    if (!std::filesystem::exists(file, error))
        return;
    std::string reason;
    auto text = AtomicFile::read(file, &reason);
    if (text) {
        Value parsed = JsonReader::read(*text);
        if (parsed.is_object()) {
            stored_ = std::move(parsed);
            return;
        }
        reason = parsed.is_discarded() ? "not JSON" : "not a JSON object";
    }
    setAside(file, reason);
}

void UserDefaults::setArgumentDomain(const std::vector<std::string>& args) {
    arguments_ = Value::object();
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        const std::string& flag = args[i];
        // "--option" belongs to the host, not to the defaults.
        if (flag.size() < 2 || flag[0] != '-' || flag[1] == '-')
            continue;
        const std::string& text = args[i + 1];
        Value parsed = JsonReader::read(text);
        Value value = parsed.is_discarded() ? Value(text) : withoutNulls(parsed);
        if (!value.is_null())
            arguments_[flag.substr(1)] = std::move(value);
        ++i;
    }
}

Value UserDefaults::withoutNulls(const Value& value) {
    if (value.is_object()) {
        Value clean = Value::object();
        for (const auto& [key, member] : value.items())
            if (!member.is_null())
                clean[key] = withoutNulls(member);
        return clean;
    }
    if (value.is_array()) {
        Value clean = Value::array();
        for (const auto& element : value)
            if (!element.is_null())
                clean.push_back(withoutNulls(element));
        return clean;
    }
    return value;
}

} // namespace platform
