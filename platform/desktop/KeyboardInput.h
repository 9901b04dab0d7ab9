#pragma once

#include <functional>
#include <gtk/gtk.h>

namespace platform {

class TextInput;
class View;

// Keys into the text input that holds the focus, through GTK's input-method context, so that
// input methods (pinyin and the like) compose text before it arrives; the composition shows
// in the input method's own window, near the field. Backspace deletes, Return is the return key.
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
