/*
 * Keeps the line starts and heights of a wrapped text in step with edits, laying the text out with
 * Pango one window of bytes at a time. update compares the new text with the one it holds, finds
 * their common head and tail, and calls layOutFrom from the line before the change. layOutFrom
 * appends lines one by one and asks meets after each whether it has reached a line that began in
 * the unchanged tail; once it has, the old lines are copied over, shifted. The lookups then
 * binary-search lines_, which stays sorted by start and by top.
 */
#include "platform/ui/TextLines.h"

#include "platform/ui/TextBoundaries.h"

#include <algorithm>
#include <pango/pangocairo.h>

namespace platform {
namespace {

// The last lines of a window of the text are not trusted: the cut changes the line it falls in,
// and where a line breaks may depend on the start of the next.
constexpr int untrustedLines = 2;
// A window begins at this many bytes and doubles while it yields no trusted line; it returns to
// this size after each window that does.
constexpr std::size_t firstWindow = 1024;

// Steps back over UTF-8 continuation bytes (10xxxxxx) so a window never ends inside a character;
// an index at or past the end comes back as it is.
std::size_t characterStart(const std::string& text, std::size_t index) {
    while (index > 0 && index < text.size() && (static_cast<unsigned char>(text[index]) & 0xC0) == 0x80)
        --index;
    return index;
}

} // namespace

// The layout is bound to a context of its own, prepared as TextMeasure prepares its shared one, so
// the lines found here stand where measured text stands.
TextLines::TextLines()
    : context_(pango_font_map_create_context(pango_cairo_font_map_get_default())),
      layout_(pango_layout_new(context_)) {
    TextMeasure::prepareContext(context_);
}

TextLines::~TextLines() {
    // The layout is released before the context it was made from.
    g_object_unref(layout_);
    g_object_unref(context_);
}

void TextLines::update(const std::string& text, const TextStyle& style, double width) {
    // The layout replaces invalid bytes, so its line starts are positions in the text made valid.
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        // Recursing with the valid text keeps text_ and every line start in the text the layout
        // really holds; the second call passes the check above.
        update(TextMeasure::validText(text), style, width);
        return;
    }
    // The early return needs lines to exist, so the first update lays out even an empty text,
    // which still has one line.
    if (!lines_.empty() && style == style_ && width == width_ && text == text_)
        return;
    std::size_t keep = 0;
    Before before;
    // Old lines are reused only under the same style and width; otherwise keep stays 0, Before
    // stays empty, and every line is found again.
    if (!lines_.empty() && style == style_ && width == width_) {
        const auto mismatch = std::mismatch(text.begin(), text.end(), text_.begin(), text_.end());
        const auto same = static_cast<std::size_t>(mismatch.first - text.begin());
        // The line the change falls in is found again, and the one before it: a word made shorter
        // at the start of a line may fit on the line above.
        auto changed =
            std::upper_bound(lines_.begin(), lines_.end(), same,
                             [](std::size_t index, const Line& line) { return index < line.start; });
        // With lines starting at 0, 10, 20 and 30 and the first difference at byte 25, upper_bound
        // lands on the line at 30, the change is in the line at 20, and keep is 1, the line at 10;
        // a change in the first or second line gives 0.
        keep = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, changed - lines_.begin() - 2));
        // The common tail is sought only in what the common head leaves, so the two never overlap:
        // from "aa" to "aaa", same is 2, room 0 and tail 0, so sameFrom is 3 and shift is 1.
        const std::size_t room = std::min(text.size(), text_.size()) - same;
        const auto tail = static_cast<std::size_t>(
            std::mismatch(text.rbegin(), text.rbegin() + static_cast<std::ptrdiff_t>(room), text_.rbegin())
                .first -
            text.rbegin());
        before.sameFrom = text.size() - tail;
        before.shift = static_cast<std::ptrdiff_t>(text.size()) - static_cast<std::ptrdiff_t>(text_.size());
        // Only the old lines from keep on are needed, since the lines before keep are not laid out
        // again.
        before.lines.assign(lines_.begin() + static_cast<std::ptrdiff_t>(keep), lines_.end());
    }
    text_ = text;
    style_ = style;
    width_ = width;
    // Each line is laid out alone: a line limit or truncation has no say in where lines stand.
    style_.numberOfLines = 0;
    style_.lineBreakMode = LineBreakMode::WordWrap;
    layOutFrom(keep, before);
    // The caller's style is restored so that the next update compares against the style it was
    // given, not the one used for laying out.
    style_ = style;
}

bool TextLines::meets(const Before& before) {
    const Line found = lines_.back();
    // A line that begins before sameFrom still has changed text after it, so it cannot be matched;
    // an empty Before means a full layout, which never stops early.
    if (before.lines.empty() || found.start < before.sameFrom)
        return false;
    // From a line's start on, the lines depend only on the text from there, which is the old one.
    const auto old = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(found.start) - before.shift);
    auto same = std::lower_bound(before.lines.begin(), before.lines.end(), old,
                                 [](const Line& line, std::size_t index) { return line.start < index; });
    // Only an old line starting at exactly the matching old position meets it; otherwise laying
    // out goes on.
    if (same == before.lines.end() || same->start != old)
        return false;
    // Example: one byte typed at 25 gives shift 1; a new line at 31 with top 48 meets the old line
    // at 30, top 48, so down is 0 and each later old line is appended with its start one byte
    // further on.
    const double down = found.top - same->top;
    for (++same; same != before.lines.end(); ++same)
        lines_.push_back({static_cast<std::size_t>(static_cast<std::ptrdiff_t>(same->start) + before.shift),
                          same->top + down, same->bottom + down});
    return true;
}

void TextLines::layOutFrom(std::size_t line, const Before& before) {
    std::size_t start = line < lines_.size() ? lines_[line].start : 0;
    double top = line < lines_.size() ? lines_[line].top : 0;
    // The lines before `line` stay, and the loop appends after them; start and top were read
    // before this cut removed that line.
    lines_.resize(std::min(line, lines_.size()));
    std::size_t window = firstWindow;
    while (true) {
        // Cutting end back to a character start hands Pango only whole characters.
        const std::size_t end = characterStart(text_, std::min(text_.size(), start + window));
        const bool last = end >= text_.size();
        TextMeasure::configureLayout(layout_, text_.substr(start, end - start), style_, width_);
        const int count = pango_layout_get_line_count(layout_);
        // A window that yields only untrusted lines is laid out again twice as long, 1024 then
        // 2048 bytes and so on, until a trusted line appears or the window reaches the text's end.
        if (!last && count <= untrustedLines) {
            window *= 2;
            continue;
        }
        // In the last window the text really ends where the window ends, so all its lines are
        // trusted.
        const int trusted = last ? count : count - untrustedLines;
        PangoLayoutIter* iter = pango_layout_get_iter(layout_);
        for (int index = 0; index < trusted; ++index, pango_layout_iter_next_line(iter)) {
            int y0 = 0, y1 = 0;
            pango_layout_iter_get_line_yrange(iter, &y0, &y1);
            // The iterator's index counts bytes from the window's start, so start is added to make
            // it an index into text_.
            const auto begins = static_cast<std::size_t>(pango_layout_iter_get_index(iter));
            lines_.push_back(
                {start + begins, top + y0 / double(PANGO_SCALE), top + y1 / double(PANGO_SCALE)});
            // Checking after each line makes laying out stop at the first line that meets the old
            // ones.
            if (meets(before)) {
                pango_layout_iter_free(iter);
                return;
            }
        }
        if (last) {
            pango_layout_iter_free(iter);
            return;
        }
        // The loop left the iterator on the first untrusted line, where the next window begins:
        // its byte index and top carry over as the next window's start and top.
        int y0 = 0, y1 = 0;
        pango_layout_iter_get_line_yrange(iter, &y0, &y1);
        const auto next = static_cast<std::size_t>(pango_layout_iter_get_index(iter));
        pango_layout_iter_free(iter);
        start += next;
        top += y0 / double(PANGO_SCALE);
        window = firstWindow;
    }
}

const TextLines::Line& TextLines::lineAt(double y) const {
    static const Line none;
    // Before any update the list is empty, and a default line at 0 stands in.
    if (lines_.empty())
        return none;
    return lines_[lineNumberAt(y)];
}

std::size_t TextLines::lineNumberAt(double y) const {
    auto below = std::upper_bound(lines_.begin(), lines_.end(), y,
                                  [](double point, const Line& line) { return point < line.top; });
    // upper_bound finds the first line whose top lies below y; the line before it holds y, and a y
    // above the first line gives 0.
    return below == lines_.begin() ? 0 : static_cast<std::size_t>(below - lines_.begin() - 1);
}

std::size_t TextLines::lineNumberOf(std::size_t index) const {
    auto after = std::upper_bound(lines_.begin(), lines_.end(), index,
                                  [](std::size_t at, const Line& line) { return at < line.start; });
    // A caret at a line's start belongs to that line, not the one before, because upper_bound
    // passes over lines starting at index.
    return after == lines_.begin() ? 0 : static_cast<std::size_t>(after - lines_.begin() - 1);
}

std::size_t TextLines::lineEnd(std::size_t number) const {
    // The last line ends at the text's end, and so does any number past it.
    if (number + 1 >= lines_.size())
        return text_.size();
    const std::size_t next = lines_[number + 1].start;
    const char* start = text_.c_str();
    // This is the character the line ends with; g_utf8_find_prev_char gives null when next is 0.
    const char* last = g_utf8_find_prev_char(start, start + next);
    if (last && g_unichar_isspace(g_utf8_get_char(last)))
        return TextBoundaries::previous(text_, next);
    return next;
}

} // namespace platform
