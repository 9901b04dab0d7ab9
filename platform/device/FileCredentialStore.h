#pragma once

#include "platform/core/Value.h"
#include "platform/device/CredentialStore.h"

#include <optional>

namespace platform {

// The fallback where no keyring runs: one JSON file readable by its owner only (0600),
// in a folder only the owner may enter (0700), replaced atomically on every change.
class FileCredentialStore : public CredentialStore {
public:
    static constexpr const char* fileName = "credentials.json";

    explicit FileCredentialStore(std::string folder);

    bool setSecret(const std::string& service, const std::string& account,
                   const std::string& secret) override;
    Found lookUp(const std::string& service, const std::string& account) override;
    bool removeSecret(const std::string& service, const std::string& account) override;

    const std::string& path() const { return path_; }

private:
    // The stored secrets; nothing when the file could not be read, or is unusable and could not
    // be moved aside, so that nothing is written over it.
    std::optional<Value> load() const;
    bool save(const Value& contents) const;

    std::string folder_;
    std::string path_;
};

} // namespace platform
