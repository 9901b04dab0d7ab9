#include "platform/device/FileCredentialStore.h"

#include "platform/core/AppPaths.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"

namespace platform {

FileCredentialStore::FileCredentialStore(std::string folder)
    : folder_(std::move(folder)), path_(folder_ + "/" + fileName) {}

Value FileCredentialStore::load() const {
    auto text = AtomicFile::read(path_);
    if (!text)
        return Value::object();
    Value contents = Value::parse(*text, nullptr, false);
    if (!contents.is_object()) {
        log("credentials: the credentials file is unreadable; starting empty");
        return Value::object();
    }
    return contents;
}

bool FileCredentialStore::save(const Value& contents) const {
    // The replacement is born 0600, so the secret is never readable by others, not even briefly.
    if (!AppPaths::ensureDirectory(folder_) || !AtomicFile::write(path_, contents.dump(), 0600)) {
        log("credentials: cannot write the credentials file");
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
