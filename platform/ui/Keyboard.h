#pragma once

#include "platform/core/Value.h"
#include "platform/ui/Rect.h"
#include "platform/ui/View.h"

#include <memory>

namespace platform {

// The on-screen keyboard, simulated: it rises when a text input takes the focus and goes
// when the last one lets it go, announcing both through the default notification centre.
// The notices carry the keyboard's end frame in their user info.
class Keyboard {
public:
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
    // The grey view in the key window's top layer while the keyboard is up.
    static std::shared_ptr<View> view();

    // Text inputs call these; show posts its notice every time, also for a new field.
    static void show();
    static void hide();
    // Forgets the keyboard (tests).
    static void reset();
};

} // namespace platform
