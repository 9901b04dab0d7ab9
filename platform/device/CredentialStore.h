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
    // What a look-up found. A store that could not be read this time is `unread`: its secret is
    // not known to be missing, and nothing may be saved over it as if it were.
    struct Found {
        std::optional<std::string> secret;
        bool unread = false;
    };
    virtual Found lookUp(const std::string& service, const std::string& account) = 0;
    // The secret; nothing when none is stored or the store could not be read.
    std::optional<std::string> secret(const std::string& service, const std::string& account) {
        return lookUp(service, account).secret;
    }
    // Removing what is not there succeeds.
    virtual bool removeSecret(const std::string& service, const std::string& account) = 0;

    // The desktop's keyring when one answers, else a 0600 file in the private data folder.
    static std::shared_ptr<CredentialStore> makeDefault(const std::string& privateFolder);
};

} // namespace platform
