/*
 * Simulates the on-screen keyboard as one process-wide State. Key layouts are rebuilt from the
 * focused field's type and the screen width on every call, so drawing and hit-testing use the same
 * rectangles. show and hide post their "will" notice at once and their "did" notice after
 * animationDuration on the main run loop. A tap on the keyboard view goes through pressKeyAt to
 * the current responder when that responder is a TextInput.
 */
#include "platform/ui/Keyboard.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform {

namespace {

// `view` is built on the first show that finds a key window, and `shown` is the layout it was last
// marked for redraw with.
struct State {
    bool visible = false;
    std::shared_ptr<View> view;
    KeyboardType shown = KeyboardType::Default;
};

using Key = Keyboard::Key;

// The letter keyboard: three rows of letters, shift and delete beside the last, then the mode
// key, the space bar and return.
constexpr double letterTop = 12;
constexpr double letterHeight = 38;
constexpr double letterPitch = 54;
constexpr double letterGap = 6;
constexpr double letterSide = 3;
constexpr double wideKey = 42;
const char* const letterRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};

// For a width of 320, each key is (320 − 6 − 54) / 10 = 26 wide. The rows are centred, so they
// start at x = 3, 19 and 51. Shift and delete sit at 3 and 275 on the third row. On the bottom
// row, mode is at 3, the 170-wide space bar at 51, and the 90-wide return key at 227.
std::vector<Key> letterKeys(double width) {
    const double keyWidth = (width - 2 * letterSide - 9 * letterGap) / 10;
    auto rowTop = [](int row) { return letterTop + row * letterPitch; };
    std::vector<Key> keys;
    for (int row = 0; row < 3; ++row) {
        const std::string letters = letterRows[row];
        const double count = static_cast<double>(letters.size());
        double x = (width - count * keyWidth - (count - 1) * letterGap) / 2;
        for (char c : letters) {
            keys.push_back(
                {{x, rowTop(row), keyWidth, letterHeight}, std::string(1, c), Key::Kind::Character});
            x += keyWidth + letterGap;
        }
    }
    const double returnWidth = 2 * wideKey + letterGap;
    const double spaceWidth = width - 2 * letterSide - wideKey - returnWidth - 2 * letterGap;
    keys.push_back({{letterSide, rowTop(2), wideKey, letterHeight}, "⇧", Key::Kind::Shift});
    keys.push_back(
        {{width - letterSide - wideKey, rowTop(2), wideKey, letterHeight}, "⌫", Key::Kind::Delete});
    keys.push_back({{letterSide, rowTop(3), wideKey, letterHeight}, "123", Key::Kind::Mode});
    keys.push_back({{letterSide + wideKey + letterGap, rowTop(3), spaceWidth, letterHeight},
                    "空格",
                    Key::Kind::Character});
    keys.push_back({{width - letterSide - returnWidth, rowTop(3), returnWidth, letterHeight},
                    "换行",
                    Key::Kind::Return});
    return keys;
}

// The pads: digits in a 3 × 4 grid like a phone's dial, with the pad's own key left of 0 (a
// blank on the number pad) and delete right of it. A pad has no return key, as the phone's.
constexpr double padGap = 6;

// For a width of 320 each key is 98.67 × 46.5. Key i sits in column i % 3 and row i / 3. The
// number pad's corner key is a character key with an empty label, so it types nothing.
std::vector<Key> padKeys(KeyboardType type, double width) {
    const double keyWidth = (width - 4 * padGap) / 3;
    const double keyHeight = (Keyboard::height - 5 * padGap) / 4;
    const std::string corner = type == KeyboardType::DecimalPad ? "."
                               : type == KeyboardType::PhonePad ? "+"
                                                                : "";
    const std::string labels[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", corner, "0", "⌫"};
    std::vector<Key> keys;
    for (int i = 0; i < 12; ++i) {
        const Rect frame{padGap + (i % 3) * (keyWidth + padGap), padGap + (i / 3) * (keyHeight + padGap),
                         keyWidth, keyHeight};
        keys.push_back({frame, labels[i], i == 11 ? Key::Kind::Delete : Key::Kind::Character});
    }
    return keys;
}

State& state() {
    static State keyboard;
    return keyboard;
}

Rect keyboardFrame() {
    Rect screen = Screen::main().bounds();
    return {0, screen.height() - Keyboard::height, screen.width(), Keyboard::height};
}

// The same rectangle, moved to just below the bottom edge of the screen.
Rect offScreenFrame() {
    Rect screen = Screen::main().bounds();
    return {0, screen.height(), screen.width(), Keyboard::height};
}

// Both notices carry the same user info, which the delayed post holds by value. The begin frame is
// stored under a literal key that has no constant of its own.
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

std::string Keyboard::Key::text() const {
    if (kind != Kind::Character) {
        return {};
    }
    // Only the space bar's label is swapped for a real space. Every key that is not a character
    // types nothing.
    return label == "空格" ? " " : label;
}

bool Keyboard::Key::isSpecial() const {
    // An empty label marks the number pad's blank corner as a grey key.
    return kind != Kind::Character || label.empty();
}

bool Keyboard::isVisible() {
    return state().visible;
}

KeyboardType Keyboard::type() {
    // A responder that is not a TextField, or no responder at all, gets the letter layout.
    const auto* field = dynamic_cast<const TextField*>(Responder::current());
    return field ? field->keyboardType() : KeyboardType::Default;
}

bool Keyboard::isPad(KeyboardType type) {
    return type == KeyboardType::NumberPad || type == KeyboardType::DecimalPad ||
           type == KeyboardType::PhonePad;
}

std::vector<Key> Keyboard::keys(KeyboardType type, double width) {
    return isPad(type) ? padKeys(type, width) : letterKeys(width);
}

std::vector<Key> Keyboard::keys() {
    return keys(type(), Screen::main().bounds().width());
}

// Each piece that TextInput::keysFor returns must equal the text of a labelled character key on
// the pad. The empty-label test stops the number pad's blank from matching an empty piece.
bool Keyboard::mayType(const std::string& text) {
    const KeyboardType shown = type();
    if (!isPad(shown)) {
        return true;
    }
    const auto pad = keys(shown, Screen::main().bounds().width());
    for (const std::string& character : TextInput::keysFor(text)) {
        if (std::none_of(pad.begin(), pad.end(), [&](const Key& key) {
                return key.kind == Key::Kind::Character && !key.label.empty() && key.text() == character;
            })) {
            return false;
        }
    }
    return true;
}

// The first key whose frame holds the point acts, and the scan ends there. A tap between keys, or
// a tap when no TextInput has the focus, does nothing, and so do shift and the mode key.
void Keyboard::pressKeyAt(Point location) {
    auto* input = dynamic_cast<TextInput*>(Responder::current());
    if (!input) {
        return;
    }
    for (const Key& key : keys()) {
        if (!key.frame.contains(location)) {
            continue;
        }
        switch (key.kind) {
        case Key::Kind::Character:
            if (!key.text().empty()) {
                input->insertText(key.text());
            }
            break;
        case Key::Kind::Delete:
            input->deleteBackward();
            break;
        case Key::Kind::Return:
            input->returnKey();
            break;
        case Key::Kind::Shift:
        case Key::Kind::Mode:
            break;
        }
        return;
    }
}

std::shared_ptr<View> Keyboard::view() {
    return state().view;
}

void Keyboard::show() {
    State& keyboard = state();
    // An already visible keyboard reports its start on screen, as when focus moves to a new field.
    // Otherwise it reports its start from below the screen.
    Rect begin = keyboard.visible ? keyboardFrame() : offScreenFrame();
    // The keyboard counts as visible, and its notices are posted, even when there is no key window
    // to show the view in.
    keyboard.visible = true;
    if (auto window = Window::keyWindow()) {
        if (!keyboard.view) {
            keyboard.view = View::make(keyboardFrame());
            keyboard.view->setBackgroundColor(Color::rgb(209, 213, 219));
            keyboard.view->addGestureRecognizer(
                std::make_shared<TapGestureRecognizer>([](GestureRecognizer& tap) {
                    if (auto view = Keyboard::view()) {
                        Keyboard::pressKeyAt(tap.locationInView(view.get()));
                    }
                }));
        }
        // The frame is reapplied on each show so it follows the current screen bounds. A redraw is
        // asked for only when the layout changes.
        keyboard.view->setFrame(keyboardFrame());
        if (keyboard.shown != type()) {
            keyboard.shown = type();
            keyboard.view->setNeedsDisplay();
        }
        window->topLayer()->addSubview(keyboard.view);
    }
    announce(willShowNotification, didShowNotification, begin, keyboardFrame());
}

void Keyboard::hide() {
    State& keyboard = state();
    // Returning early here keeps repeated calls from posting more hide notices.
    if (!keyboard.visible) {
        return;
    }
    keyboard.visible = false;
    if (keyboard.view) {
        // The screens move as if it slid down: until then its keys still take their touches.
        if (Window* window = keyboard.view->window()) {
            window->coverWhileLeaving(*keyboard.view, animationDuration);
        }
        keyboard.view->removeFromSuperview();
    }
    announce(willHideNotification, didHideNotification, keyboardFrame(), offScreenFrame());
}

// Posts no notices and drops the view, so the next show builds a fresh one.
void Keyboard::reset() {
    State& keyboard = state();
    keyboard.visible = false;
    if (keyboard.view) {
        keyboard.view->removeFromSuperview();
    }
    keyboard.view.reset();
}

} // namespace platform
