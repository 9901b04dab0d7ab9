#include "platform/device/FileCredentialStore.h"

#include "platform/core/AppPaths.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"

#include <filesystem>

namespace platform {
namespace {

// Services holding accounts holding password texts: the only shape this store writes. Anything
// else was not written by it whole, and the JSON library throws on a wrong shape.
bool isCredentials(const Value& contents) {
    if (!contents.is_object())
        return false;
    for (const auto& [service, accounts] : contents.items()) {
        if (!accounts.is_object())
            return false;
        for (const auto& [account, secret] : accounts.items())
            if (!secret.is_string())
                return false;
    }
    return true;
}

} // namespace

FileCredentialStore::FileCredentialStore(std::string folder)
    : folder_(std::move(folder)), path_(folder_ + "/" + fileName) {}

std::optional<Value> FileCredentialStore::load() const {
    // A writer killed before its rename left a copy that may hold a password since changed.
    AtomicFile::removeLeftovers(path_);
    auto reading = AtomicFile::readWhole(path_);
    if (reading.missing)
        return Value::object();
    std::string reason = reading.problem;
    if (reading.couldNotRead) {
        // Nothing known to be wrong with it: no save goes over it, and the next read may get through.
        log("credentials: the credentials file could not be read (" + reason + "); left as it is");
        return std::nullopt;
    }
    if (auto& text = reading.bytes) {
        Value contents = JsonReader::read(*text);
        if (isCredentials(contents))
            return contents;
        reason = contents.is_object() ? "not services of accounts of passwords" : "not a JSON object";
    }
    // It may still hold other accounts' passwords: kept for a person to look at, never
    // overwritten by the next save.
    std::string moveError;
    if (auto aside = AtomicFile::setAside(path_, &moveError)) {
        log("credentials: the credentials file is unreadable (" + reason + "); kept as " +
            aside->filename().string() + ", starting empty");
    } else {
        log("credentials: the credentials file is unreadable (" + reason + ") and could not be moved (" +
            moveError + "); left as it is");
        return std::nullopt;
    }
    return Value::object();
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
    auto contents = load();
    if (!contents)
        return false;
    (*contents)[service][account] = secret;
    return save(*contents);
}

CredentialStore::Found FileCredentialStore::lookUp(const std::string& service, const std::string& account) {
    const auto contents = load();
    if (!contents)
        return {std::nullopt, true};
    const Value& entry = objectForKey(objectForKey(*contents, service), account);
    if (!entry.is_string())
        return {};
    return {entry.get<std::string>()};
}

bool FileCredentialStore::removeSecret(const std::string& service, const std::string& account) {
    auto contents = load();
    if (!contents)
        return false;
    auto forService = contents->find(service);
    if (forService == contents->end() || !forService->is_object() || !forService->contains(account))
        return true;
    forService->erase(account);
    if (forService->empty())
        contents->erase(service);
    return save(*contents);
}

} // namespace platform
