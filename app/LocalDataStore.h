#pragma once

#include <filesystem>
#include <memory>
#include <string>

struct sqlite3;

// The app's local data store: one SQLite file of the data model "VandrelServiceApp". The app
// keeps no records in it yet; opening creates the file, saving writes only pending changes.
class LocalDataStore {
public:
    static constexpr const char* modelName = "VandrelServiceApp";
    static constexpr const char* fileName = "VandrelServiceApp.sqlite";

    // Nothing when the file cannot be opened or initialised; `error` then says why.
    static std::unique_ptr<LocalDataStore> open(const std::filesystem::path& path,
                                                std::string* error = nullptr);
    ~LocalDataStore();
    LocalDataStore(const LocalDataStore&) = delete;
    LocalDataStore& operator=(const LocalDataStore&) = delete;

    bool hasChanges() const { return changes_ > 0; }
    // Writes pending changes in one transaction; false (with `error`) when that failed.
    bool save(std::string* error = nullptr);

private:
    explicit LocalDataStore(sqlite3* database) : database_(database) {}
    bool execute(const char* statement, std::string* error);

    sqlite3* database_;
    int changes_ = 0;
};
