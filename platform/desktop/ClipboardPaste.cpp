/*
 * Starts an asynchronous GDK clipboard read and delivers the text to the requesting input later. A
 * heap-allocated weak pointer to the view travels through GIO as the callback's user data and is
 * reclaimed by a unique_ptr inside the callback, so the read never keeps the view alive. The paste
 * itself is deferred to the main run loop.
 */
#include "platform/desktop/ClipboardPaste.h"

#include "platform/core/RunLoop.h"
#include "platform/ui/PopupView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {

void ClipboardPaste::into(GdkClipboard* clipboard, View& input) {
    // Held by the read until it answers.
    auto target = std::make_unique<std::weak_ptr<View>>(input.weak_from_this());
    gdk_clipboard_read_text_async(
        clipboard, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::weak_ptr<View>> target(static_cast<std::weak_ptr<View>*>(data));
            char* read = gdk_clipboard_read_text_finish(GDK_CLIPBOARD(source), result, nullptr);
            // A failed read returns null and ends here; the unique_ptr above still frees the weak
            // pointer.
            if (!read)
                return;
            std::string text(read);
            g_free(read);
            RunLoop::main().post([target = *target, text = std::move(text)] {
                auto view = target.lock();
                auto* input = dynamic_cast<TextInput*>(view.get());
                // Checked at paste time: since the read began, the view may be gone, may have lost
                // focus or may be covered by a popup.
                if (input && view->isFirstResponder() && !PopupView::covers(*view))
                    input->paste(text);
            });
        },
        target.release());
}

} // namespace platform
