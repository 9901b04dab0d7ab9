#pragma once

#include "platform/device/SoundOutput.h"

#include <gtk/gtk.h>
#include <memory>

namespace platform {

// Sound through GTK's media stream; the alert tone is the desktop's bell; vibration is a
// brief shake of the window's content, since a desktop cannot vibrate.
class GtkSoundOutput : public SoundOutput {
public:
    // `window` is held weakly: once it is gone the bell and the shake do nothing.
    explicit GtkSoundOutput(GtkWindow* window);
    ~GtkSoundOutput() override;

    void playFile(const std::string& path) override;
    void playAlertTone() override;
    void vibrate() override;

    // Sounds started here that have neither ended nor failed yet.
    int playing() const { return *playing_; }

private:
    GWeakRef window_;
    // Shared with the streams, which may outlive this output.
    std::shared_ptr<int> playing_ = std::make_shared<int>(0);
};

} // namespace platform
