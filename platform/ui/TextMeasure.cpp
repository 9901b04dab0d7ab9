/*
 * Measures text with Pango as it is painted, and answers caret questions about a text's first
 * line. configureLayout is where a TextStyle becomes layout settings, and size, fits, caretOffset,
 * caretIndexNear and lineWidth all run it on layouts of one shared context, made lazily and
 * prepared by prepareContext. size passes measurements through a least-recently-used cache of 1024
 * entries, while fits, the caret queries and lineWidth lay the text out afresh on each call.
 */
#include "platform/ui/TextMeasure.h"

#include "platform/ui/TextSizeCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <pango/pangocairo.h>

namespace platform {

namespace {

PangoContext* sharedContext() {
    // The context is made on first use and kept for the life of the program, so every layout made
    // here carries the same unhinted metrics.
    static PangoContext* context = [] {
        PangoContext* created = pango_font_map_create_context(pango_cairo_font_map_get_default());
        TextMeasure::prepareContext(created);
        return created;
    }();
    return context;
}

PangoAlignment alignmentFor(TextAlignment alignment) {
    // Left, and any value not listed, both give left alignment.
    switch (alignment) {
    case TextAlignment::Center:
        return PANGO_ALIGN_CENTER;
    case TextAlignment::Right:
        return PANGO_ALIGN_RIGHT;
    case TextAlignment::Left:
        break;
    }
    return PANGO_ALIGN_LEFT;
}

// Shapes the text afresh.
Size measure(const std::string& text, const TextStyle& style, Size maxSize) {
    PangoLayout* layout = pango_layout_new(sharedContext());
    TextMeasure::configureLayout(layout, text, style, maxSize.width);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    // The width is that of the widest line, while the height stops at the line limit: a five-line
    // text limited to two is as high as its first two lines.
    double width = static_cast<double>(logical.width) / PANGO_SCALE;
    double height = TextMeasure::visibleHeight(layout, style.numberOfLines);
    g_object_unref(layout);
    // A bound of 0 or less leaves a dimension as laid out, and a positive one caps it; after that,
    // 120.3 by 40.1 points comes back as 121 by 41.
    if (maxSize.width > 0) {
        width = std::min(width, maxSize.width);
    }
    if (maxSize.height > 0) {
        height = std::min(height, maxSize.height);
    }
    return {std::ceil(width), std::ceil(height)};
}

} // namespace

void TextMeasure::prepareContext(PangoContext* context) {
    cairo_font_options_t* options = cairo_font_options_create();
    // With no hinting and unrounded glyph positions, advances do not snap to device pixels, so a
    // width measured here agrees with one painted on a scaled surface.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
}

// Pango keeps whatever is not valid UTF-8 out of a layout; an invalid byte must not
// cost the whole text.
std::string TextMeasure::validText(const std::string& text) {
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        return text;
    }
    // g_utf8_make_valid returns a newly allocated string, freed here once it has been copied.
    gchar* fixed = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string result(fixed);
    g_free(fixed);
    return result;
}

void TextMeasure::configureLayout(PangoLayout* layout, const std::string& text, const TextStyle& style,
                                  double width) {
    std::string valid = validText(text);
    pango_layout_set_text(layout, valid.data(), static_cast<int>(valid.size()));
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, style.font.family.c_str());
    pango_font_description_set_weight(description, style.font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // The absolute size is given in Pango units, points times PANGO_SCALE; a negative point size
    // is taken as 0.
    pango_font_description_set_absolute_size(description, std::max(style.font.pointSize, 0.0) * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);

    pango_layout_set_alignment(layout, alignmentFor(style.alignment));
    // A width of -1 tells Pango not to wrap; 200 points becomes 204800 Pango units, PANGO_SCALE
    // being 1024.
    pango_layout_set_width(layout, width > 0 ? static_cast<int>(width * PANGO_SCALE) : -1);
    // Character and word wrapping alike break where the text's line-breaking rules allow (Unicode's:
    // between Chinese characters, never before "，" or "）", never inside a number) and split a
    // word only when it is longer than the line. Breaking between any two characters, as the
    // phone's character wrapping does, begins lines with "，" and cuts phone numbers in two.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    // Any number of lines (0) wraps freely; only a line limit truncates. Pango would otherwise
    // ellipsize each paragraph to one line.
    bool truncates = style.lineBreakMode == LineBreakMode::TailTruncation && style.numberOfLines > 0;
    // Ellipsizing needs a width, so with no width a truncating style loses its truncation and
    // every line shows.
    pango_layout_set_ellipsize(layout, truncates && width > 0 ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE);
    // A negative height limits the number of lines when ellipsizing.
    pango_layout_set_height(layout, truncates ? -style.numberOfLines : -1);
}

int TextMeasure::linesShown(PangoLayout* layout, double height) {
    const int count = pango_layout_get_line_count(layout);
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    int fit = 0;
    do {
        int top = 0, bottom = 0;
        pango_layout_iter_get_line_yrange(iter, &top, &bottom);
        if (bottom / double(PANGO_SCALE) > height + 0.5) {
            break;
        }
        ++fit;
    } while (fit < count && pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    // A box too low for any line still shows the first one, so the result is never below 1.
    return std::max(fit, 1);
}

double TextMeasure::visibleHeight(PangoLayout* layout, int numberOfLines) {
    int lines = pango_layout_get_line_count(layout);
    // A limit at or above the line count falls through to the full logical height.
    if (numberOfLines > 0 && numberOfLines < lines) {
        PangoLayoutIter* iter = pango_layout_get_iter(layout);
        // The iterator stops on line numberOfLines - 1, counted from 0; with a limit of 3, the
        // height is the bottom of the third line.
        for (int i = 0; i < numberOfLines - 1; ++i) {
            pango_layout_iter_next_line(iter);
        }
        int y0 = 0, y1 = 0;
        pango_layout_iter_get_line_yrange(iter, &y0, &y1);
        pango_layout_iter_free(iter);
        return static_cast<double>(y1) / PANGO_SCALE;
    }
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return static_cast<double>(logical.height) / PANGO_SCALE;
}

Size TextMeasure::size(const std::string& text, const TextStyle& style, Size maxSize) {
    // An empty text measures 0 by 0 without a layout or a cache entry.
    if (text.empty()) {
        return {0, 0};
    }
    // Shaping is most of a measurement; a screen's texts repeat across reloads and rows.
    static TextSizeCache cache(1024);
    // The cache is a function static, shared by every call; a hit skips shaping altogether.
    if (auto known = cache.find(text, style, maxSize)) {
        return *known;
    }
    Size measured = measure(text, style, maxSize);
    cache.insert(text, style, maxSize, measured);
    return measured;
}

bool TextMeasure::fits(const std::string& text, const TextStyle& style, Size box) {
    if (text.empty()) {
        return true;
    }
    // Laid out in full, truncation off: what would have to show.
    TextStyle whole = style;
    whole.numberOfLines = 0;
    // CharacterWrap is left as it is, since configureLayout wraps it the same way as WordWrap.
    if (whole.lineBreakMode == LineBreakMode::TailTruncation || whole.lineBreakMode == LineBreakMode::Clip) {
        whole.lineBreakMode = LineBreakMode::WordWrap;
    }
    PangoLayout* layout = pango_layout_new(sharedContext());
    configureLayout(layout, text, whole, box.width);
    const int lines = pango_layout_get_line_count(layout);
    // The text fits only if its line count is within the limit (0: no limit) and linesShown shows
    // every one of its lines in the box's height.
    bool fit =
        (style.numberOfLines == 0 || lines <= style.numberOfLines) && lines <= linesShown(layout, box.height);
    int attributes = 0;
    // The log attributes hold one entry per character, plus one for the end, and are indexed by
    // character, not by byte.
    const PangoLogAttr* breaks = pango_layout_get_log_attrs_readonly(layout, &attributes);
    const char* start = pango_layout_get_text(layout);
    // Each line after the first must begin where a line break is allowed: with WORD_CHAR, Pango
    // splits a word that is too long for the width in the middle, and such a start is no break, so
    // a number wider than the box makes fits false.
    for (int i = 1; fit && i < lines; ++i) {
        const PangoLayoutLine* line = pango_layout_get_line_readonly(layout, i);
        // start_index counts bytes, so it is turned into a character offset for the log
        // attributes.
        const auto offset = g_utf8_pointer_to_offset(start, start + line->start_index);
        fit = offset < attributes && breaks[offset].is_line_break;
    }
    g_object_unref(layout);
    return fit;
}

namespace {

// A layout of the shared context, for one question.
class OneLayout {
public:
    // The layout is configured on construction and released by the destructor on every return path
    // of its callers.
    OneLayout(const std::string& text, const TextStyle& style, double width)
        : layout_(pango_layout_new(sharedContext())) {
        TextMeasure::configureLayout(layout_, text, style, width);
    }
    ~OneLayout() { g_object_unref(layout_); }
    // Copying is disabled so the layout is released exactly once.
    OneLayout(const OneLayout&) = delete;
    OneLayout& operator=(const OneLayout&) = delete;
    PangoLayout* get() const { return layout_; }

private:
    PangoLayout* layout_;
};

} // namespace

double TextMeasure::caretOffset(const std::string& text, std::size_t index, const TextStyle& style,
                                double width) {
    const OneLayout layout(text, style, width);
    PangoRectangle strong;
    // The index is cut to the layout's text, which is the valid text and may differ in length from
    // the one given.
    const auto length = std::strlen(pango_layout_get_text(layout.get()));
    // Only the strong cursor is asked for; passing nullptr skips the weak one.
    pango_layout_get_cursor_pos(layout.get(), static_cast<int>(std::min(index, length)), &strong, nullptr);
    return strong.x / double(PANGO_SCALE);
}

std::size_t TextMeasure::caretIndexNear(const std::string& text, double x, const TextStyle& style,
                                        double width) {
    const OneLayout layout(text, style, width);
    // Only the first line is searched, however the text wraps.
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout.get(), 0);
    if (!line)
        return 0;
    int index = 0, trailing = 0;
    // x is turned into Pango units; Pango gives the byte start of the character under x and, in
    // trailing, 0 for its leading half or a count of characters for its trailing half.
    pango_layout_line_x_to_index(line, static_cast<int>(x * PANGO_SCALE), &index, &trailing);
    const char* start = pango_layout_get_text(layout.get());
    // `trailing`: the caret goes after that many characters of the one hit.
    const char* at = g_utf8_offset_to_pointer(start + index, trailing);
    // The result is an index into the layout's text, the valid one.
    return static_cast<std::size_t>(at - start);
}

double TextMeasure::lineWidth(const std::string& text, const TextStyle& style) {
    // A width of 0 leaves the layout unwrapped, so the logical width covers the whole text.
    const OneLayout layout(text, style, 0);
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    return logical.width / double(PANGO_SCALE);
}

Size TextMeasure::size(const std::string& text, const Font& font, Size maxSize, LineBreakMode mode,
                       int numberOfLines) {
    // Alignment keeps its default, Left, and the call goes through the cached size above.
    TextStyle style;
    style.font = font;
    style.lineBreakMode = mode;
    style.numberOfLines = numberOfLines;
    return size(text, style, maxSize);
}

} // namespace platform
