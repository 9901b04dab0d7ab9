/*
 * Builds one labelled row of an order card and the measures its owners use to size it. make
 * constructs the row and then calls build, so every row it returns already has its three labels.
 * The labels sit at fixed frames taken from the row's width and nameWidth, and the remark starts
 * hidden. contentWidth and contentHeight measure with the same font and character wrapping that
 * the content label paints with. fitContent applies both measures to resize the content label and
 * the row together.
 */
#include "orders/TRVNGrabView.h"

#include "common/Palette.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>

using platform::Color;

std::shared_ptr<TRVNGrabView> TRVNGrabView::make(platform::Rect frame) {
    auto row = std::make_shared<TRVNGrabView>(frame);
    row->build();
    return row;
}

TRVNGrabView::TRVNGrabView(platform::Rect frame) : View(frame) {}

double TRVNGrabView::nameWidth() {
    return 60 * platform::Screen::layoutScale();
}

platform::Font TRVNGrabView::font() {
    return platform::Font::systemFont(13 * platform::Screen::layoutScale());
}

void TRVNGrabView::fitOneLine(platform::Label& label, double minimum) {
    label.setNumberOfLines(1);
    auto frame = label.frame();
    // The label is as wide as its text measured on one line, and never narrower than minimum, so a
    // short text keeps its column's width.
    frame.size.width = std::max(minimum, platform::TextMeasure::size(label.text(), label.font(), {}).width);
    label.setFrame(frame);
}

double TRVNGrabView::contentWidth(double rowWidth, bool remark) {
    // Example: at a layoutScale of 1, a 335-point row leaves 275 points for content without a
    // remark and 215 with one.
    return rowWidth - (remark ? 2 : 1) * nameWidth();
}

double TRVNGrabView::contentHeight(const std::string& text, double width) {
    const auto size =
        platform::TextMeasure::size(text, font(), {width, 32767}, platform::LineBreakMode::CharacterWrap);
    // The 32767 height lets the text wrap onto as many lines as it needs; the 20-point floor keeps
    // an empty value one row tall.
    return std::max(size.height, 20.0);
}

bool TRVNGrabView::hasRemark() const {
    return !labelRemarks->isHidden() && !labelRemarks->text().empty();
}

void TRVNGrabView::fitContent() {
    auto content = labelContent->frame();
    content.size.width = contentWidth(bounds().size.width, hasRemark());
    content.size.height = contentHeight(labelContent->text(), content.size.width);
    labelContent->setFrame(content);
    auto row = frame();
    // The row takes the content's height so that its frame and the painted lines agree.
    row.size.height = content.size.height;
    setFrame(row);
}

void TRVNGrabView::build() {
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    const double l = nameWidth();
    auto label = [this](platform::Rect frame) {
        auto made = platform::Label::make(frame);
        made->setFont(font());
        made->setBackgroundColor(Color::clear());
        addSubview(made);
        return made;
    };
    labelName = label({0, 0, l, 20});
    labelName->setTextAlignment(platform::TextAlignment::Left);
    labelName->setTextColor(palette::greyText);

    labelContent = label({l, 0, w - 2 * l, h});
    // Any number of lines, cut with "…" where a row is shorter than its value. Owners measure
    // with character wrapping, which breaks lines where truncation's wrapping does.
    labelContent->setNumberOfLines(0);

    // The unscaled 60 is the row's own: on wide screens the remark reaches past the right edge.
    labelRemarks = label({w - 60, 0, l, 20});
    labelRemarks->setTextAlignment(platform::TextAlignment::Right);
    labelRemarks->setTextColor(Color::systemRed());
    labelRemarks->setHidden(true);
}
