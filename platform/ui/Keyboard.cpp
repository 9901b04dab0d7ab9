#include "platform/ui/Keyboard.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

struct State {
    bool visible = false;
    std::shared_ptr<View> view;
};

State& state() {
    static State keyboard;
    return keyboard;
}

Rect keyboardFrame() {
    Rect screen = Screen::main().bounds();
    return {0, screen.height() - Keyboard::height, screen.width(), Keyboard::height};
}

Rect offScreenFrame() {
    Rect screen = Screen::main().bounds();
    return {0, screen.height(), screen.width(), Keyboard::height};
}

void announce(const char* now, const char* later, const Rect& begin, const Rect& end) {
    Value info{{Keyboard::frameEndKey, Keyboard::rectValue(end)},
               {"KeyboardFrameBegin", Keyboard::rectValue(begin)},
               {Keyboard::durationKey, Keyboard::animationDuration}};
    NotificationCenter::defaultCenter().post(now, Value(), info);
    RunLoop::main().after(Keyboard::animationDuration,
                          [later, info] { NotificationCenter::defaultCenter().post(later, Value(), info); });
}

} // namespace

Value Keyboard::rectValue(const Rect& rect) {
    return Value{{"x", rect.x()}, {"y", rect.y()}, {"width", rect.width()}, {"height", rect.height()}};
}

Rect Keyboard::rectFromValue(const Value& value) {
    return {doubleValue(objectForKey(value, "x")), doubleValue(objectForKey(value, "y")),
            doubleValue(objectForKey(value, "width")), doubleValue(objectForKey(value, "height"))};
}

Rect Keyboard::frameEnd(const Value& userInfo) {
    return rectFromValue(objectForKey(userInfo, frameEndKey));
}

bool Keyboard::isVisible() {
    return state().visible;
}

std::shared_ptr<View> Keyboard::view() {
    return state().view;
}

void Keyboard::show() {
    State& keyboard = state();
    Rect begin = keyboard.visible ? keyboardFrame() : offScreenFrame();
    keyboard.visible = true;
    if (auto window = Window::keyWindow()) {
        if (!keyboard.view) {
            keyboard.view = View::make(keyboardFrame());
            keyboard.view->setBackgroundColor(Color::rgb(209, 213, 219));
        }
        keyboard.view->setFrame(keyboardFrame());
        window->topLayer()->addSubview(keyboard.view);
    }
    announce(willShowNotification, didShowNotification, begin, keyboardFrame());
}

void Keyboard::hide() {
    State& keyboard = state();
    if (!keyboard.visible) {
        return;
    }
    keyboard.visible = false;
    if (keyboard.view) {
        keyboard.view->removeFromSuperview();
    }
    announce(willHideNotification, didHideNotification, keyboardFrame(), offScreenFrame());
}

void Keyboard::reset() {
    State& keyboard = state();
    keyboard.visible = false;
    if (keyboard.view) {
        keyboard.view->removeFromSuperview();
    }
    keyboard.view.reset();
}

} // namespace platform
