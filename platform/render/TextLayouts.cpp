#include "platform/render/TextLayouts.h"

#include "platform/ui/View.h"

#include <algorithm>
#include <pango/pangocairo.h>

namespace platform::render {
namespace {

bool sameStyle(const TextStyle& a, const TextStyle& b) {
    return a.font == b.font && a.lineBreakMode == b.lineBreakMode && a.numberOfLines == b.numberOfLines &&
           a.alignment == b.alignment;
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
                                                 const TextStyle& style, double width, double height) {
    Cached& cached = entries_[Key{&owner, slot}];
    const bool sameOwner = !cached.owner.expired() && cached.owner.lock().get() == &owner;
    if (cached.entry.layout && sameOwner && cached.text == text && sameStyle(cached.style, style) &&
        cached.width == width && cached.height == height)
        return cached.entry;
    cached.owner = owner.weak_from_this();
    cached.text = text;
    cached.style = style;
    cached.width = width;
    cached.height = height;
    build(cached);
    return cached.entry;
}

void TextLayouts::build(Cached& cached) {
    if (!cached.entry.layout)
        cached.entry.layout = pango_layout_new(context_);
    PangoLayout* layout = cached.entry.layout;
    ++built_;
    TextMeasure::configureLayout(layout, cached.text, cached.style, cached.width);
    int lines = cached.style.numberOfLines;
    if (cached.height > 0) {
        const int fit = TextMeasure::linesShown(layout, cached.height);
        if (lines == 0 || fit < lines) {
            lines = std::min(fit, pango_layout_get_line_count(layout));
            if (cached.style.lineBreakMode == LineBreakMode::TailTruncation) {
                // Let Pango put the ellipsis on the last line that shows.
                TextStyle shown = cached.style;
                shown.numberOfLines = lines;
                TextMeasure::configureLayout(layout, cached.text, shown, cached.width);
            }
        }
    }
    cached.entry.height = TextMeasure::visibleHeight(layout, lines);
    cached.entry.overflows = lines > 0 && pango_layout_get_line_count(layout) > lines;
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
