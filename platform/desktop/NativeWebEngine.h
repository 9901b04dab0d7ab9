#pragma once

#include "platform/device/WebEngine.h"

#include <gtk/gtk.h>

namespace platform {

// A web engine that shows its pages in a GTK widget of its own, which the host places over the
// window at the web view's frame.
class NativeWebEngine : public WebEngine {
public:
    virtual GtkWidget* widget() const = 0;
};

} // namespace platform
