#pragma once

#include <gtk/gtk.h>
#include <memory>
#include <string>

namespace platform {

class CredentialStore;

// The desktop implementations of the device services, installed into the shared services
// for as long as this lives: the URL opener, sounds and vibration on the window, local
// notifications as desktop notifications, WebKitGTK web views, the fixed location, the
// push inbox socket, the analytics update file and the credential store.
class DesktopServices {
public:
    DesktopServices(GtkApplication* application, GtkWindow* window, const std::string& locationArgument);
    ~DesktopServices();
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

    bool isListeningForPushes() const { return listening_; }
    // The keyring when one answers, else the 0600 file in the private data folder.
    const std::shared_ptr<CredentialStore>& credentialStore() const { return credentials_; }

private:
    bool listening_ = false;
    std::shared_ptr<CredentialStore> credentials_;
};

} // namespace platform
