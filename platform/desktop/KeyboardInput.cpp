#include "platform/desktop/KeyboardInput.h"

#include "platform/desktop/ClipboardPaste.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/PopupView.h"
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

// An alert or sheet that is up over the focused input takes the keys, as it takes the touches.
TextInput* KeyboardInput::focusedInput() {
    auto* input = dynamic_cast<TextInput*>(Responder::current());
    const auto* view = dynamic_cast<const View*>(input);
    return view && PopupView::covers(*view) ? nullptr : input;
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

// The desktop's own paste keys: Ctrl+V and Shift+Insert.
bool KeyboardInput::pastes(guint keyval, GdkModifierType state) {
    const auto modifiers = state & (GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_ALT_MASK);
    if (modifiers == GDK_CONTROL_MASK && gdk_keyval_to_lower(keyval) == GDK_KEY_v)
        return true;
    return modifiers == GDK_SHIFT_MASK && (keyval == GDK_KEY_Insert || keyval == GDK_KEY_KP_Insert);
}

gboolean KeyboardInput::pressed(GtkEventControllerKey*, guint keyval, guint, GdkModifierType state,
                                gpointer data) {
    auto* self = static_cast<KeyboardInput*>(data);
    TextInput* input = focusedInput();
    if (!input)
        return FALSE;
    if (pastes(keyval, state)) {
        if (auto* view = dynamic_cast<View*>(input))
            ClipboardPaste::into(gdk_display_get_clipboard(gtk_widget_get_display(self->surface_)), *view);
        return TRUE;
    }
    using Move = TextInput::CaretMove;
    switch (keyval) {
    case GDK_KEY_BackSpace:
        input->deleteBackward();
        break;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
        input->deleteForward();
        break;
    // Input tools and some keyboards send a line feed or the keypad's Enter for a new line.
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
    case GDK_KEY_Linefeed:
        input->returnKey();
        break;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
        input->moveCaret(Move::Left);
        break;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
        input->moveCaret(Move::Right);
        break;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
        input->moveCaret(Move::Up);
        break;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
        input->moveCaret(Move::Down);
        break;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
        input->moveCaret(Move::LineStart);
        break;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
        input->moveCaret(Move::LineEnd);
        break;
    default:
        return FALSE;
    }
    self->afterEvent_();
    return TRUE;
}

} // namespace platform
