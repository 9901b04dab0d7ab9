/*
 * Picks the secret store: the desktop keyring when it answers, otherwise a file-backed store kept
 * in the given private folder.
 */
#include "platform/device/CredentialStore.h"

#include "platform/core/Log.h"
#include "platform/device/FileCredentialStore.h"
#include "platform/device/SecretServiceCredentialStore.h"

namespace platform {

std::shared_ptr<CredentialStore> CredentialStore::makeDefault(const std::string& privateFolder) {
    if (SecretServiceCredentialStore::keyringAnswers())
        return std::make_shared<SecretServiceCredentialStore>();
    log("credentials: no keyring answers; keeping secrets in a private file");
    return std::make_shared<FileCredentialStore>(privateFolder);
}

} // namespace platform
