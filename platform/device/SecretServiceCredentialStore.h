#pragma once

#include "platform/device/CredentialStore.h"

namespace platform {

// The desktop keyring through libsecret (the Secret Service over D-Bus).
class SecretServiceCredentialStore : public CredentialStore {
public:
    // Whether a keyring answers on the session bus within the time-out. Never starts a bus
    // and never waits longer: without a session bus it says no at once.
    static bool keyringAnswers(int timeoutMilliseconds = 1000);

    bool setSecret(const std::string& service, const std::string& account,
                   const std::string& secret) override;
    Found lookUp(const std::string& service, const std::string& account) override;
    bool removeSecret(const std::string& service, const std::string& account) override;
};

} // namespace platform
