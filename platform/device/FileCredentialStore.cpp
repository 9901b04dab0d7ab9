#include "platform/device/FileCredentialStore.h"

#include "platform/core/Log.h"
#include "platform/device/WriteAll.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

bool ensurePrivateFolder(const std::string& folder) {
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        log("credentials: cannot create the private folder: " + std::string(std::strerror(errno)));
        return false;
    }
    return true;
}

} // namespace

FileCredentialStore::FileCredentialStore(std::string folder)
    : folder_(std::move(folder)), path_(folder_ + "/" + fileName) {}

Value FileCredentialStore::load() const {
    std::ifstream in(path_);
    if (!in)
        return Value::object();
    std::stringstream text;
    text << in.rdbuf();
    Value contents = Value::parse(text.str(), nullptr, false);
    if (!contents.is_object()) {
        log("credentials: the credentials file is unreadable; starting empty");
        return Value::object();
    }
    return contents;
}

bool FileCredentialStore::save(const Value& contents) const {
    if (!ensurePrivateFolder(folder_))
        return false;
    // The temporary file is born 0600, so the secret is never readable by others, not even briefly.
    std::string temporary = path_ + ".tmp";
    unlink(temporary.c_str());
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        log("credentials: cannot write the credentials file: " + std::string(std::strerror(errno)));
        return false;
    }
    bool written = fchmod(fd, 0600) == 0 && writeAll(fd, contents.dump()) && fsync(fd) == 0;
    close(fd);
    if (!written || rename(temporary.c_str(), path_.c_str()) != 0) {
        log("credentials: cannot write the credentials file");
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool FileCredentialStore::setSecret(const std::string& service, const std::string& account,
                                    const std::string& secret) {
    Value contents = load();
    contents[service][account] = secret;
    return save(contents);
}

std::optional<std::string> FileCredentialStore::secret(const std::string& service,
                                                       const std::string& account) {
    Value contents = load();
    const Value& entry = objectForKey(objectForKey(contents, service), account);
    if (!entry.is_string())
        return std::nullopt;
    return entry.get<std::string>();
}

bool FileCredentialStore::removeSecret(const std::string& service, const std::string& account) {
    Value contents = load();
    auto forService = contents.find(service);
    if (forService == contents.end() || !forService->is_object() || !forService->contains(account))
        return true;
    forService->erase(account);
    if (forService->empty())
        contents.erase(service);
    return save(contents);
}

} // namespace platform
