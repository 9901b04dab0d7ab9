#pragma once

#include <functional>
#include <gtk/gtk.h>

namespace platform {

class TextInput;
class View;

// Keys into the text input that holds the focus, through GTK's input-method context, so that
// input methods (pinyin and the like) compose text before it arrives; the composition shows
// in the input method's own window, near the field. Text goes in at the caret: Backspace and
// Delete delete before and after it, the arrows, Home and End move it, Return (Enter, the
// keypad's Enter, Linefeed) is the return key, and Ctrl+V and Shift+Insert paste the clipboard.
class KeyboardInput {
public:
    KeyboardInput(GtkWidget* surface, std::function<void()> afterEvent);
    ~KeyboardInput();
    KeyboardInput(const KeyboardInput&) = delete;
    KeyboardInput& operator=(const KeyboardInput&) = delete;

    // The input method follows the focus: on while a text input holds it, placed at it.
    void sync();

private:
    static void committed(GtkIMContext*, const char* text, gpointer self);
    static gboolean pressed(GtkEventControllerKey*, guint keyval, guint keycode, GdkModifierType,
                            gpointer self);
    static bool pastes(guint keyval, GdkModifierType state);
    static TextInput* focusedInput();
    void placeCandidates(const View* field);

    GtkWidget* surface_;
    GtkIMContext* im_;
    GtkEventController* keys_;
    const TextInput* focused_ = nullptr;
    GdkRectangle cursor_{-1, -1, 0, 0};
    std::function<void()> afterEvent_;
};

} // namespace platform
