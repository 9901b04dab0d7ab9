#pragma once

#include "platform/core/Value.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The app's preferences: one JSON object kept in AppPaths::library()/Preferences/defaults.json.
// Main thread only. After AppPaths::setRoot it reads the new root's file on next use.
// Changes are saved by synchronize(), and also on a later turn of the main
// run loop after any change, so a forgotten synchronize loses nothing once the loop runs.
class UserDefaults {
public:
    static UserDefaults& standard();

    // Null when missing. Values from the argument domain win over stored ones.
    Value objectForKey(std::string_view key) const;
    // Stores a copy without its JSON nulls (they mean "missing" to every reader);
    // a null value removes the key.
    void setObject(const Value& value, std::string_view key);
    void removeObject(std::string_view key);
    // Writes pending changes to disk; true when the file holds them (or nothing was pending).
    bool synchronize();
    // Drops unsaved changes and reads the file again, as a restart would. A file read whole
    // that cannot be parsed is kept aside as defaults.json.corrupt-<time>; the app starts with
    // the entries of it that were written whole (a cut-off file keeps those before the cut),
    // and saves them anew. One that cannot be moved aside is never written over. One that the
    // system could not read (out of descriptors, no permission, an I/O error) stays in place:
    // the run starts empty and no save of that run goes over it.
    void reload();

    // "-KEY VALUE" pairs from the command line override reads for this run and are never
    // stored. VALUE is taken as JSON when it parses as JSON, else as text.
    void setArgumentDomain(const std::vector<std::string>& args);

    std::filesystem::path filePath() const;
    // The value with every JSON null removed, recursively: from objects and from arrays.
    static Value withoutNulls(const Value& value);

private:
    UserDefaults();
    void ensureLoaded() const;
    void markChanged() const;
    bool moveAsideBeforeSaving();

    // The file the stored values came from; they are saved back there.
    mutable std::filesystem::path path_;
    mutable bool loaded_ = false;
    mutable Value stored_ = Value::object();
    mutable bool dirty_ = false;
    // The file on disk is unusable and could not be moved aside.
    mutable bool unusableInPlace_ = false;
    // The file on disk could not be read in this run.
    mutable bool unread_ = false;
    // The refused save over it was logged: once for the file, not every turn.
    mutable bool toldUnread_ = false;
    Value arguments_ = Value::object();
    mutable bool saveScheduled_ = false;
};

} // namespace platform
