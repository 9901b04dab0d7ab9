#include "platform/render/TextLayouts.h"

#include "platform/ui/View.h"

#include <algorithm>
#include <pango/pangocairo.h>

namespace platform::render {
namespace {

// How many of the layout's first lines pass `test(index, top, bottom)` (in points), up to the
// first that does not.
template <class Test> int leadingLines(PangoLayout* layout, Test test) {
    const int count = pango_layout_get_line_count(layout);
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    int passed = 0;
    do {
        int top = 0, bottom = 0;
        pango_layout_iter_get_line_yrange(iter, &top, &bottom);
        if (!test(passed, top / double(PANGO_SCALE), bottom / double(PANGO_SCALE)))
            break;
        ++passed;
    } while (passed < count && pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return passed;
}

// Lines of a layout of a text's start that are not trusted: a cut changes the line it falls in,
// and where a line breaks may depend on the start of the next (spaces before a closing mark).
constexpr int untrustedLines = 2;

// Whether a layout of a text's start holds every needed line (those that begin within `reach`
// points, within the line limit) and the untrusted lines after them.
bool coversNeededLines(PangoLayout* layout, int numberOfLines, double reach) {
    const int needed = leadingLines(layout, [&](int index, double top, double) {
        return (numberOfLines == 0 || index < numberOfLines) && (reach <= 0 || top < reach);
    });
    return pango_layout_get_line_count(layout) >= needed + untrustedLines;
}

// The start of the UTF-8 character that holds byte `index`.
std::size_t characterStart(const std::string& text, std::size_t index) {
    while (index > 0 && (static_cast<unsigned char>(text[index]) & 0xC0) == 0x80)
        --index;
    return index;
}

} // namespace

std::size_t TextLayouts::KeyHash::operator()(const Key& key) const {
    return std::hash<const View*>()(key.owner) ^ (static_cast<std::size_t>(key.slot) << 1);
}

TextLayouts::TextLayouts() : context_(pango_font_map_create_context(pango_cairo_font_map_get_default())) {
    TextMeasure::prepareContext(context_);
}

TextLayouts::~TextLayouts() {
    for (auto& [key, cached] : entries_)
        g_object_unref(cached.entry.layout);
    g_object_unref(context_);
}

const TextLayouts::Entry& TextLayouts::layoutFor(const View& owner, int slot, const std::string& text,
                                                 const TextStyle& style, double width, double height,
                                                 double reach) {
    Cached& cached = entries_[Key{&owner, slot}];
    if (reusable(cached, owner, text, style, width, height, reach))
        return cached.entry;
    cached.owner = owner.weak_from_this();
    cached.style = style;
    cached.width = width;
    cached.height = height;
    cached.reach = reach;
    build(cached, text);
    return cached.entry;
}

bool TextLayouts::reusable(const Cached& cached, const View& owner, const std::string& text,
                           const TextStyle& style, double width, double height, double reach) const {
    const bool sameOwner = !cached.owner.expired() && cached.owner.lock().get() == &owner;
    if (!cached.entry.layout || !sameOwner || cached.style != style || cached.width != width ||
        cached.height != height)
        return false;
    if (cached.entry.complete)
        return cached.text == text;
    // The start that was laid out is unchanged and the text still goes on past it, so the lines it
    // holds are the same: typing at the end of a long text lays out nothing.
    const bool needsNoMore = cached.reach <= 0 || (reach > 0 && reach <= cached.reach);
    return needsNoMore && text.size() > cached.text.size() &&
           text.compare(0, cached.text.size(), cached.text) == 0;
}

void TextLayouts::build(Cached& cached, const std::string& text) {
    if (!cached.entry.layout)
        cached.entry.layout = pango_layout_new(context_);
    PangoLayout* layout = cached.entry.layout;
    ++built_;
    const std::size_t shown = shownLength(layout, text, cached.style, cached.width, cached.reach);
    cached.text = text.substr(0, shown);
    cached.entry.complete = shown == text.size();
    // A cut text was left laid out with no line limit, which is its style when it has none.
    if (cached.entry.complete || cached.style.numberOfLines != 0)
        TextMeasure::configureLayout(layout, cached.text, cached.style, cached.width);
    int lines = cached.style.numberOfLines;
    if (cached.height > 0) {
        const int fit = TextMeasure::linesShown(layout, cached.height);
        if (lines == 0 || fit < lines) {
            lines = std::min(fit, pango_layout_get_line_count(layout));
            if (cached.style.lineBreakMode == LineBreakMode::TailTruncation) {
                // Let Pango put the ellipsis on the last line that shows.
                TextStyle shownStyle = cached.style;
                shownStyle.numberOfLines = lines;
                TextMeasure::configureLayout(layout, cached.text, shownStyle, cached.width);
            }
        }
    }
    cached.entry.height = TextMeasure::visibleHeight(layout, lines);
    cached.entry.overflows = lines > 0 && pango_layout_get_line_count(layout) > lines;
}

std::size_t TextLayouts::shownLength(PangoLayout* layout, const std::string& text, const TextStyle& style,
                                     double width, double reach) const {
    // Only wrapped lines can be cut short; an unwrapped one is one line per paragraph.
    if (width <= 0 || (reach <= 0 && style.numberOfLines == 0))
        return text.size();
    // A first guess that is enough for most texts: lines of the narrowest glyphs (a quarter of the
    // font's size for one byte; CJK takes three bytes for a whole size), then twice as much as long
    // as the needed lines are not all there.
    const double size = std::max(style.font.pointSize, 1.0);
    double lines = reach > 0 ? reach / size + 1 : style.numberOfLines;
    if (style.numberOfLines > 0)
        lines = std::min(lines, double(style.numberOfLines));
    const double bytesPerLine = 4 * width / size;
    std::size_t guess = std::max<std::size_t>(1024, std::size_t((lines + untrustedLines + 1) * bytesPerLine));
    TextStyle plain = style;
    plain.numberOfLines = 0;
    for (;; guess *= 2) {
        if (guess >= text.size())
            return text.size();
        const std::size_t cut = characterStart(text, guess);
        TextMeasure::configureLayout(layout, text.substr(0, cut), plain, width);
        if (coversNeededLines(layout, style.numberOfLines, reach))
            return cut;
    }
}

void TextLayouts::prune() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            g_object_unref(it->second.entry.layout);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace platform::render
