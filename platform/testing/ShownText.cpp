#include "platform/testing/ShownText.h"

#include "platform/render/TextLayouts.h"
#include "platform/ui/Label.h"

#include <pango/pangocairo.h>

namespace platform::testing {
namespace {

// The label's layout as its look builds it.
template <class Use> auto withLayout(const Label& label, Use use) {
    render::TextLayouts layouts;
    const Rect box = label.bounds();
    const auto& entry =
        layouts.layoutFor(label, 0, label.text(), label.textStyle(), box.width(), box.height(), box.height());
    return use(entry);
}

} // namespace

std::string shownText(const Label& label) {
    if (label.text().empty())
        return {};
    return withLayout(label, [](const render::TextLayouts::Entry& entry) {
        PangoLayout* layout = entry.layout;
        const char* text = pango_layout_get_text(layout);
        const int count = pango_layout_get_line_count(layout);
        std::string shown;
        PangoLayoutIter* iter = pango_layout_get_iter(layout);
        int lines = 0;
        do {
            int top = 0, bottom = 0;
            pango_layout_iter_get_line_yrange(iter, &top, &bottom);
            // The lines below the painted height are clipped away.
            if (lines > 0 && bottom / double(PANGO_SCALE) > entry.height + 0.01)
                break;
            ++lines;
        } while (lines < count && pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
        const bool ellipsized = pango_layout_is_ellipsized(layout);
        for (int i = 0; i < lines; ++i) {
            const PangoLayoutLine* line = pango_layout_get_line_readonly(layout, i);
            int end = line->start_index + line->length;
            if (ellipsized && i == lines - 1) {
                // Pango puts the ellipsis in a run of its own at the end, covering the cut text.
                const GSList* last = g_slist_last(line->runs);
                if (last) {
                    end = static_cast<const PangoGlyphItem*>(last->data)->item->offset;
                }
                shown.append(text + line->start_index, text + end);
                shown += "…";
                break;
            }
            shown.append(text + line->start_index, text + end);
            if (i + 1 < lines) {
                // What lies between two lines: a paragraph's end, or nothing when one wraps.
                shown.append(text + end, text + pango_layout_get_line_readonly(layout, i + 1)->start_index);
            }
        }
        return shown;
    });
}

int missingGlyphs(const Label& label) {
    if (label.text().empty())
        return 0;
    return withLayout(label, [](const render::TextLayouts::Entry& entry) {
        return pango_layout_get_unknown_glyphs_count(entry.layout);
    });
}

} // namespace platform::testing
