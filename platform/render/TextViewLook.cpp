#include "platform/render/TextViewLook.h"

#include "platform/render/Caret.h"
#include "platform/render/Shapes.h"
#include "platform/render/Signature.h"
#include "platform/render/TextLayouts.h"
#include "platform/ui/TextView.h"

#include <algorithm>
#include <cairo.h>
#include <cstring>
#include <pango/pangocairo.h>

namespace platform::render {

bool TextViewLook::matches(const View& view) const {
    return dynamic_cast<const TextView*>(&view) != nullptr;
}

void TextViewLook::paint(PaintContext& context, View& view, double alpha) {
    auto& textView = static_cast<TextView&>(view);
    const TextStyle& style = textView.textStyle();
    const double width = textView.bounds().width() - 2 * kInsetSide;
    // Only the lines from the top of the view to its bottom are laid out (the bounds' origin is
    // the scroll offset): the layout begins at the line the view's top cuts.
    const double top = textView.bounds().y() - kInsetTop;
    TextLines::Line first;
    std::string shown;
    if (top > 0) {
        // The lines' starts are positions in the text they laid out, which has no invalid bytes.
        const TextLines& lines = textView.lines();
        first = lines.lineAt(top);
        if (first.start != 0)
            shown = lines.text().substr(first.start);
    }
    const std::string& text = first.start == 0 ? textView.text() : shown;
    const double reach = std::max(textView.bounds().maxY() - kInsetTop - first.top, 1.0);
    const TextLayouts::Entry& entry = context.texts.layoutFor(textView, 0, text, style, width, 0, reach);
    cairo_t* cr = context.cr;
    if (!text.empty()) {
        setColor(cr, textView.textColor(), alpha);
        cairo_move_to(cr, kInsetSide, kInsetTop + first.top);
        pango_cairo_show_layout(cr, entry.layout);
    }
    // The caret shows when it stands in the lines laid out: a layout cut short ends below the view,
    // and its last line may be cut; one at the end of the line above the first is above the view.
    const std::size_t caret = textView.caretIndex();
    const bool atLineEnd = textView.isCaretAtLineEnd();
    if (textView.isFirstResponder() && (caret > first.start || (caret == first.start && !atLineEnd))) {
        const std::size_t at = caret - first.start;
        const std::size_t laidOut = std::strlen(pango_layout_get_text(entry.layout));
        if (at < laidOut || (at == laidOut && entry.complete))
            Caret::paint(cr, entry.layout, static_cast<int>(at), kInsetSide, kInsetTop + first.top,
                         textView.bounds(), alpha, atLineEnd);
    }
}

std::uint64_t TextViewLook::signature(const View& view) const {
    const auto& textView = static_cast<const TextView&>(view);
    return Signature()
        .add(textView.text())
        .add(textView.textColor())
        .add(textView.font())
        .add(std::uint64_t(textView.textAlignment()))
        .add(std::uint64_t(textView.isFirstResponder()))
        .add(std::uint64_t(textView.caretIndex()))
        .add(std::uint64_t(textView.isCaretAtLineEnd()))
        .value();
}

} // namespace platform::render
