#pragma once

#include "platform/device/CredentialStore.h"

#include <map>
#include <utility>

namespace platform::testing {

// Secrets that live as long as the test.
class InMemoryCredentialStore : public CredentialStore {
public:
    bool setSecret(const std::string& service, const std::string& account,
                   const std::string& secret) override;
    Found lookUp(const std::string& service, const std::string& account) override;
    bool removeSecret(const std::string& service, const std::string& account) override;

    std::size_t count() const { return secrets_.size(); }
    // As a locked keyring or a full disk: every change is refused and what is held stays.
    void setRefusing(bool refusing) { refusing_ = refusing; }

private:
    bool refusing_ = false;
    std::map<std::pair<std::string, std::string>, std::string> secrets_;
};

} // namespace platform::testing
