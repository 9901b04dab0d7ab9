#include "platform/desktop/KeyboardInput.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/Responder.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"

#include <cmath>

namespace platform {

KeyboardInput::KeyboardInput(GtkWidget* surface, std::function<void()> afterEvent)
    : surface_(surface), im_(gtk_im_multicontext_new()), keys_(gtk_event_controller_key_new()),
      afterEvent_(std::move(afterEvent)) {
    gtk_im_context_set_client_widget(im_, surface_);
    // The composition shows in the input method's window, not inside our painted field.
    gtk_im_context_set_use_preedit(im_, FALSE);
    g_signal_connect(im_, "commit", G_CALLBACK(committed), this);
    gtk_event_controller_key_set_im_context(GTK_EVENT_CONTROLLER_KEY(keys_), im_);
    g_signal_connect(keys_, "key-pressed", G_CALLBACK(pressed), this);
    g_object_ref(keys_);
    gtk_widget_add_controller(surface_, keys_);
}

KeyboardInput::~KeyboardInput() {
    g_signal_handlers_disconnect_by_data(keys_, this);
    g_signal_handlers_disconnect_by_data(im_, this);
    gtk_im_context_set_client_widget(im_, nullptr);
    g_object_unref(keys_);
    g_object_unref(im_);
}

TextInput* KeyboardInput::focusedInput() {
    return dynamic_cast<TextInput*>(Responder::current());
}

void KeyboardInput::sync() {
    const TextInput* input = focusedInput();
    if (input != focused_) {
        // A new field starts a fresh composition.
        gtk_im_context_reset(im_);
        if (focused_ && !input)
            gtk_im_context_focus_out(im_);
        if (input && !focused_)
            gtk_im_context_focus_in(im_);
        focused_ = input;
    }
    placeCandidates(dynamic_cast<const View*>(input));
}

// The candidate window opens under the field, wherever the field has moved to (a screen
// scrolls the edited field clear of the keyboard).
void KeyboardInput::placeCandidates(const View* field) {
    if (!field)
        return;
    const Rect area = field->convertRect(field->bounds(), nullptr);
    const GdkRectangle cursor{
        static_cast<int>(std::lround(area.origin.x)), static_cast<int>(std::lround(area.origin.y)),
        static_cast<int>(std::lround(area.size.width)), static_cast<int>(std::lround(area.size.height))};
    if (cursor.x == cursor_.x && cursor.y == cursor_.y && cursor.width == cursor_.width &&
        cursor.height == cursor_.height)
        return;
    cursor_ = cursor;
    gtk_im_context_set_cursor_location(im_, &cursor_);
}

void KeyboardInput::committed(GtkIMContext*, const char* text, gpointer data) {
    auto* self = static_cast<KeyboardInput*>(data);
    if (TextInput* input = focusedInput()) {
        if (!Keyboard::mayType(text))
            return; // a pad types only what it shows
        // One insertion for what the input method committed, as a phone's keyboard does.
        input->insertText(text);
        self->afterEvent_();
    }
}

gboolean KeyboardInput::pressed(GtkEventControllerKey*, guint keyval, guint, GdkModifierType, gpointer data) {
    auto* self = static_cast<KeyboardInput*>(data);
    TextInput* input = focusedInput();
    if (!input)
        return FALSE;
    switch (keyval) {
    case GDK_KEY_BackSpace:
        input->deleteBackward();
        break;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
        input->returnKey();
        break;
    default:
        return FALSE;
    }
    self->afterEvent_();
    return TRUE;
}

} // namespace platform
