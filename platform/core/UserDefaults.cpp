#include "platform/core/UserDefaults.h"

#include "platform/core/AppPaths.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"

namespace platform {
namespace {

// The entries of a cut-off JSON object up to its last top-level comma: those were written
// whole. The entry after that comma is dropped even when it looks complete, since a cut
// number or word ("12" of "120") still parses.
Value wholeEntries(std::string_view text) {
    std::size_t lastComma = std::string_view::npos;
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            bool wasEscaped = escaped;
            escaped = !wasEscaped && c == '\\';
            inString = wasEscaped || c != '"';
            continue;
        }
        inString = c == '"';
        depth += (c == '{' || c == '[') - (c == '}' || c == ']');
        if (c == ',' && depth == 1)
            lastComma = i;
    }
    if (lastComma == std::string_view::npos)
        return Value::object();
    Value kept = JsonReader::read(std::string(text.substr(0, lastComma)) + "}");
    return kept.is_object() ? kept : Value::object();
}

std::string keptText(const Value& kept) {
    if (kept.empty())
        return "starting empty";
    std::string keys;
    for (const auto& [key, value] : kept.items())
        keys += (keys.empty() ? "" : ", ") + key;
    return "kept what was whole: " + keys;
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

void UserDefaults::markChanged() const {
    dirty_ = true;
    if (saveScheduled_)
        return;
    saveScheduled_ = true;
    // The one instance, reached as itself: a read may find entries that need saving.
    RunLoop::main().post([] {
        standard().saveScheduled_ = false;
        standard().synchronize();
    });
}

bool UserDefaults::synchronize() {
    ensureLoaded();
    if (!dirty_)
        return true;
    if (unread_) {
        if (!toldUnread_)
            log("user defaults: not saving over " + path_.string() + ", which could not be read");
        toldUnread_ = true;
        return false;
    }
    if (!AppPaths::ensureDirectory(path_.parent_path()))
        return false;
    if (unusableInPlace_ && !moveAsideBeforeSaving())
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
    unusableInPlace_ = false;
    unread_ = false;
    toldUnread_ = false;
    path_ = file;
    stored_ = Value::object();
    AtomicFile::removeLeftovers(file);
    // Only a file known to be missing means "nothing stored": one that cannot even be looked
    // at is left alone like one that could not be read, so that no save replaces it unseen.
    auto reading = AtomicFile::readWhole(file);
    if (reading.missing)
        return;
    std::string reason = reading.problem;
    if (reading.couldNotRead) {
        // Nothing wrong with it that we know of: the next run reads it.
        unread_ = true;
        log("user defaults: " + file.string() + " could not be read (" + reason +
            "); this run starts without it and saves nothing over it");
        return;
    }
    if (auto& text = reading.bytes) {
        Value parsed = JsonReader::read(*text);
        if (parsed.is_object()) {
            stored_ = std::move(parsed);
            return;
        }
        reason = parsed.is_discarded() ? "not JSON" : "not a JSON object";
        stored_ = wholeEntries(*text);
    }
    // Kept for a person to look at; while it cannot be moved it is never written over.
    std::string error;
    auto aside = AtomicFile::setAside(file, &error);
    unusableInPlace_ = !aside;
    std::string head = "user defaults: " + file.string() + " is unusable (" + reason + ")";
    if (!aside) {
        log(head + " and could not be moved (" + error + "), so nothing is saved over it; " +
            keptText(stored_));
        return;
    }
    log(head + "; kept as " + aside->filename().string() + ", " + keptText(stored_));
    if (!stored_.empty())
        markChanged();
}

bool UserDefaults::moveAsideBeforeSaving() {
    // Gone since, as a person may clear it: nothing left to keep.
    std::error_code statusError;
    if (std::filesystem::symlink_status(path_, statusError).type() == std::filesystem::file_type::not_found) {
        unusableInPlace_ = false;
        return true;
    }
    std::string error;
    auto aside = AtomicFile::setAside(path_, &error);
    if (!aside) {
        log("user defaults: not saving over the unusable " + path_.string() + " (" + error + ")");
        return false;
    }
    unusableInPlace_ = false;
    log("user defaults: the unusable " + path_.string() + " is now kept as " + aside->filename().string());
    return true;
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
