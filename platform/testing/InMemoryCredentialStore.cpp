/*
 * A map keyed by (service, account) behind the credential store interface. While refusing, writes
 * and removals return false and leave the map as it is; lookups still answer.
 */
#include "platform/testing/InMemoryCredentialStore.h"

namespace platform::testing {

bool InMemoryCredentialStore::setSecret(const std::string& service, const std::string& account,
                                        const std::string& secret) {
    if (refusing_)
        return false;
    // Overwrites any secret already held for the pair.
    secrets_[{service, account}] = secret;
    return true;
}

CredentialStore::Found InMemoryCredentialStore::lookUp(const std::string& service,
                                                       const std::string& account) {
    auto found = secrets_.find({service, account});
    // An absent pair is answered with a default Found.
    if (found == secrets_.end())
        return {};
    return {found->second};
}

bool InMemoryCredentialStore::removeSecret(const std::string& service, const std::string& account) {
    if (refusing_)
        return false;
    // Removing a pair that is not held still reports success.
    secrets_.erase({service, account});
    return true;
}

} // namespace platform::testing
