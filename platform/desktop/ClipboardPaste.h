#pragma once

#include <gtk/gtk.h>

namespace platform {

class View;

// A paste from the desktop's clipboard or primary selection into a text input. The text is read
// asynchronously (another program may hold it) and pasted on the run loop, into the input that
// asked, if it still holds the focus then.
class ClipboardPaste {
public:
    static void into(GdkClipboard* clipboard, View& input);
};

} // namespace platform
