#pragma once

#include <memory>
#include <optional>
#include <string>

namespace platform {

// Secrets (the worker's password) kept per service and account, out of user defaults.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;

    virtual bool setSecret(const std::string& service, const std::string& account,
                           const std::string& secret) = 0;
    virtual std::optional<std::string> secret(const std::string& service, const std::string& account) = 0;
    // Removing what is not there succeeds.
    virtual bool removeSecret(const std::string& service, const std::string& account) = 0;

    // The desktop's keyring when one answers, else a 0600 file in the private data folder.
    static std::shared_ptr<CredentialStore> makeDefault(const std::string& privateFolder);
};

} // namespace platform
