#include "platform/render/KeyboardLook.h"

#include "platform/render/LabelLook.h"
#include "platform/render/Shapes.h"
#include "platform/ui/Keyboard.h"

#include <cairo.h>
#include <string>
#include <vector>

namespace platform::render {
namespace {

constexpr double kTop = 12;
constexpr double kKeyHeight = 38;
constexpr double kRowPitch = 54;
constexpr double kGap = 6;
constexpr double kSide = 3;
constexpr double kWideKey = 42;

const char* const kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};

} // namespace

bool KeyboardLook::matches(const View& view) const {
    return &view == Keyboard::view().get();
}

void KeyboardLook::paintKey(PaintContext& context, const View& keyboard, int slot, const Key& key,
                            double alpha) {
    cairo_t* cr = context.cr;
    addRoundedRect(cr, key.frame.offsetBy(0, 1), 5);
    setColor(cr, Color::rgb(136, 138, 142), alpha);
    cairo_fill(cr);
    addRoundedRect(cr, key.frame, 5);
    setColor(cr, key.special ? Color::rgb(172, 179, 188) : Color::white(), alpha);
    cairo_fill(cr);
    const bool letter = key.label.size() == 1;
    const TextStyle style{Font::systemFont(letter ? 22 : 15), LineBreakMode::Clip, 1, TextAlignment::Center};
    LabelLook::paintText(context, keyboard, slot, key.label, style, Color::black(), key.frame, alpha);
}

void KeyboardLook::paint(PaintContext& context, View& view, double alpha) {
    const Rect bounds = view.bounds();
    const double keyWidth = (bounds.width() - 2 * kSide - 9 * kGap) / 10;
    auto rowTop = [&bounds](int row) { return bounds.y() + kTop + row * kRowPitch; };
    std::vector<Key> keys;
    for (int row = 0; row < 3; ++row) {
        const std::string letters = kRows[row];
        const double count = static_cast<double>(letters.size());
        double x = bounds.x() + (bounds.width() - count * keyWidth - (count - 1) * kGap) / 2;
        for (char c : letters) {
            keys.push_back({{x, rowTop(row), keyWidth, kKeyHeight}, std::string(1, c), false});
            x += keyWidth + kGap;
        }
    }
    const double returnWidth = 2 * kWideKey + kGap;
    const double spaceWidth = bounds.width() - 2 * kSide - kWideKey - returnWidth - 2 * kGap;
    keys.push_back({{bounds.x() + kSide, rowTop(2), kWideKey, kKeyHeight}, "⇧", true});
    keys.push_back({{bounds.maxX() - kSide - kWideKey, rowTop(2), kWideKey, kKeyHeight}, "⌫", true});
    keys.push_back({{bounds.x() + kSide, rowTop(3), kWideKey, kKeyHeight}, "123", true});
    keys.push_back(
        {{bounds.x() + kSide + kWideKey + kGap, rowTop(3), spaceWidth, kKeyHeight}, "空格", false});
    keys.push_back({{bounds.maxX() - kSide - returnWidth, rowTop(3), returnWidth, kKeyHeight}, "换行", true});
    for (std::size_t i = 0; i < keys.size(); ++i)
        paintKey(context, view, static_cast<int>(i), keys[i], alpha);
}

std::uint64_t KeyboardLook::signature(const View&) const {
    return 0;
}

} // namespace platform::render
