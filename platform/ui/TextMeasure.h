#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/Size.h"

#include <cstddef>
#include <string>

typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

namespace platform {

enum class LineBreakMode { CharacterWrap, WordWrap, TailTruncation, Clip };
enum class TextAlignment { Left, Center, Right };

// What decides how a text lays out; painting and measuring share it.
struct TextStyle {
    Font font = Font::systemFont(17);
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    // 0: as many as fit.
    int numberOfLines = 0;
    TextAlignment alignment = TextAlignment::Left;

    bool operator==(const TextStyle&) const = default;
};

// One text engine for measuring and painting: the renderer prepares its Pango context and
// layout with the two calls below, so a measured height is the painted height.
class TextMeasure {
public:
    // The size a text takes within `maxSize` (a dimension of 0 or less means unbounded),
    // rounded up to whole points.
    static Size size(const std::string& text, const TextStyle& style, Size maxSize);
    static Size size(const std::string& text, const Font& font, Size maxSize,
                     LineBreakMode mode = LineBreakMode::WordWrap, int numberOfLines = 0);

    // Whether the text shows whole in a box of that size as a label paints it: every line within
    // the box's height and the line limit, and each line begun where the text may break (never
    // inside a number or a word, never before closing punctuation such as "，").
    static bool fits(const std::string& text, const TextStyle& style, Size box);

    // The caret in the first line of a text laid out `width` points wide (0 or less: unwrapped), as
    // painted: how far from the layout's left the caret before byte `index` stands, and the byte
    // index (a character's start or the line's end) whose caret is nearest to `x` points.
    static double caretOffset(const std::string& text, std::size_t index, const TextStyle& style,
                              double width);
    static std::size_t caretIndexNear(const std::string& text, double x, const TextStyle& style,
                                      double width);
    // The width of an unwrapped text as painted, not rounded.
    static double lineWidth(const std::string& text, const TextStyle& style);

    // The text a layout holds: each byte that is not valid UTF-8 replaced by U+FFFD.
    static std::string validText(const std::string& text);
    // Font options that keep glyph metrics independent of the device scale.
    static void prepareContext(PangoContext* context);
    // Text (made valid), font, wrapping, line limit and alignment for a layout `width` points wide
    // (0 or less: no wrapping).
    static void configureLayout(PangoLayout* layout, const std::string& text, const TextStyle& style,
                                double width);
    // How many of a configured layout's lines a box `height` points high shows: each that ends
    // within half a point of its bottom, and the first one always, as the phone shows.
    static int linesShown(PangoLayout* layout, double height);
    // The height of the first `numberOfLines` lines (all when 0) of a configured layout, in points.
    static double visibleHeight(PangoLayout* layout, int numberOfLines);
};

} // namespace platform
