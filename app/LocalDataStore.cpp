#include "app/LocalDataStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

std::unique_ptr<LocalDataStore> LocalDataStore::open(const std::filesystem::path& path, std::string* error) {
    // Born private (SQLite would follow the umask), and an older file made looser is closed;
    // SQLite gives its journal the file's mode.
    if (int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
    sqlite3* database = nullptr;
    int result =
        sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<LocalDataStore> store(new LocalDataStore(database));
    if (result != SQLITE_OK) {
        if (error) {
            *error = database ? sqlite3_errmsg(database) : sqlite3_errstr(result);
        }
        return nullptr;
    }
    // The model's name in the file, so a later version can tell what it opened.
    if (!store->execute("CREATE TABLE IF NOT EXISTS store_metadata (model TEXT NOT NULL);"
                        "INSERT INTO store_metadata (model) SELECT 'VandrelServiceApp' "
                        "WHERE NOT EXISTS (SELECT 1 FROM store_metadata);",
                        error)) {
        return nullptr;
    }
    return store;
}

LocalDataStore::~LocalDataStore() {
    sqlite3_close(database_);
}

bool LocalDataStore::execute(const char* statement, std::string* error) {
    char* message = nullptr;
    if (sqlite3_exec(database_, statement, nullptr, nullptr, &message) == SQLITE_OK) {
        return true;
    }
    if (error) {
        *error = message ? message : "unknown SQLite error";
    }
    sqlite3_free(message);
    return false;
}

bool LocalDataStore::save(std::string* error) {
    if (!execute("BEGIN IMMEDIATE; COMMIT;", error)) {
        return false;
    }
    changes_ = 0;
    return true;
}
