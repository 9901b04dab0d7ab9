#pragma once

#include "platform/ui/TextMeasure.h"

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// Where each line of a wrapped text begins and how high it stands, as the painter lays the text
// out. It is found a window of the text at a time, since Pango wraps a long run in time that grows
// with the square of its length, and kept: after a change, only the lines from the one before the
// change onwards are found again, up to the first that begins where one began before, and the
// rest are the old ones moved: a key typed anywhere in a long text costs a line or two.
class TextLines {
public:
    struct Line {
        std::size_t start = 0; // byte index of its first character in text()
        double top = 0;        // in points, from the top of the text
        double bottom = 0;
    };

    TextLines();
    ~TextLines();
    TextLines(const TextLines&) = delete;
    TextLines& operator=(const TextLines&) = delete;

    // Brings the lines up to date with a text wrapped `width` points wide.
    void update(const std::string& text, const TextStyle& style, double width);

    // The text laid out: the one given, with each byte that is not UTF-8 made U+FFFD.
    const std::string& text() const { return text_; }
    // Always at least one line: an empty text has one, as high as the font's line.
    const std::vector<Line>& lines() const { return lines_; }
    double height() const { return lines_.empty() ? 0 : lines_.back().bottom; }
    // The line that stands at `y` points (the first above the text, the last below it).
    const Line& lineAt(double y) const;
    std::size_t lineNumberAt(double y) const;
    // The line a caret before byte `index` stands in: at a line's start, that line.
    std::size_t lineNumberOf(std::size_t index) const;
    // Where the caret stands at the end of a line: before the blank or line break it ends with,
    // else at the next line's start (the text's end for the last line).
    std::size_t lineEnd(std::size_t number) const;

private:
    // The lines found before a change, kept until the new ones meet them again.
    struct Before {
        std::vector<Line> lines;
        std::size_t sameFrom = 0; // in the new text, where the unchanged end begins
        std::ptrdiff_t shift = 0; // bytes the unchanged end moved by
    };
    void layOutFrom(std::size_t line, const Before& before);
    // Whether the line just found begins where a line after the change began before; if so, the
    // rest are the old lines moved.
    bool meets(const Before& before);

    PangoContext* context_;
    PangoLayout* layout_;
    std::string text_;
    TextStyle style_;
    double width_ = -1;
    std::vector<Line> lines_;
};

} // namespace platform
