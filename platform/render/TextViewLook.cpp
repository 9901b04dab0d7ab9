#include "platform/render/TextViewLook.h"

#include "platform/render/Caret.h"
#include "platform/render/Shapes.h"
#include "platform/render/Signature.h"
#include "platform/render/TextLayouts.h"
#include "platform/ui/TextView.h"

#include <algorithm>
#include <cairo.h>
#include <pango/pangocairo.h>

namespace platform::render {

bool TextViewLook::matches(const View& view) const {
    return dynamic_cast<const TextView*>(&view) != nullptr;
}

void TextViewLook::paint(PaintContext& context, View& view, double alpha) {
    auto& textView = static_cast<TextView&>(view);
    const TextStyle& style = textView.textStyle();
    const double width = textView.bounds().width() - 2 * kInsetSide;
    // Lines below the view's bottom are not laid out (the bounds' origin is the scroll offset).
    const double reach = std::max(textView.bounds().maxY() - kInsetTop, 1.0);
    const TextLayouts::Entry& entry =
        context.texts.layoutFor(textView, 0, textView.text(), style, width, 0, reach);
    cairo_t* cr = context.cr;
    if (!textView.text().empty()) {
        setColor(cr, textView.textColor(), alpha);
        cairo_move_to(cr, kInsetSide, kInsetTop);
        pango_cairo_show_layout(cr, entry.layout);
    }
    // A layout cut short ends below the view, and so does the caret after the text.
    if (textView.isFirstResponder() && entry.complete)
        Caret::paint(cr, entry.layout, -1, kInsetSide, kInsetTop, textView.bounds(), alpha);
}

std::uint64_t TextViewLook::signature(const View& view) const {
    const auto& textView = static_cast<const TextView&>(view);
    return Signature()
        .add(textView.text())
        .add(textView.textColor())
        .add(textView.font())
        .add(std::uint64_t(textView.textAlignment()))
        .add(std::uint64_t(textView.isFirstResponder()))
        .value();
}

} // namespace platform::render
