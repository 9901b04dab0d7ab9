#pragma once

#include "platform/core/Value.h"
#include "platform/ui/Rect.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

// The on-screen keyboard, simulated: it rises when a text input takes the focus and goes
// when the last one lets it go, announcing both through the default notification centre.
// The notices carry the keyboard's end frame in their user info. It takes the layout the
// focused field asks for: a number, decimal or phone pad, or the letters (which the other types
// share); its keys type on tap, and a pad types only what it shows, from whatever source.
class Keyboard {
public:
    struct Key {
        enum class Kind { Character, Delete, Return, Shift, Mode };
        Rect frame; // in the keyboard view
        std::string label;
        Kind kind = Kind::Character;
        std::string text() const; // what a tap types: the label, or a blank for the space bar
        bool isSpecial() const;   // the grey keys: shift, delete, return, mode, and a pad's blank
    };

    static constexpr const char* willShowNotification = "KeyboardWillShowNotification";
    static constexpr const char* didShowNotification = "KeyboardDidShowNotification";
    static constexpr const char* willHideNotification = "KeyboardWillHideNotification";
    static constexpr const char* didHideNotification = "KeyboardDidHideNotification";
    static constexpr const char* frameEndKey = "KeyboardFrameEnd";
    static constexpr const char* durationKey = "KeyboardAnimationDuration";
    static constexpr double height = 216;
    static constexpr double animationDuration = 0.25;

    // The end frame of a notice's user info (a null rectangle when absent).
    static Rect frameEnd(const Value& userInfo);
    static Value rectValue(const Rect& rect);
    static Rect rectFromValue(const Value& value);

    static bool isVisible();
    // The layout of the field that holds the focus (letters when no field does).
    static KeyboardType type();
    static bool isPad(KeyboardType type);
    // The keys of a layout across a keyboard of that width.
    static std::vector<Key> keys(KeyboardType type, double width);
    static std::vector<Key> keys();
    // Whether the shown keyboard can type the text: always for letters, else only the pad's keys.
    static bool mayType(const std::string& text);
    // A tap on the keyboard at a point of its view: the key there acts on the focused field.
    static void pressKeyAt(Point location);
    // The grey view in the key window's top layer while the keyboard is up.
    static std::shared_ptr<View> view();

    // Text inputs call these; show posts its notice every time, also for a new field.
    static void show();
    static void hide();
    // Forgets the keyboard (tests).
    static void reset();
};

} // namespace platform
