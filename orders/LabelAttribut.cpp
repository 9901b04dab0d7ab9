/*
 * Lays styled texts left to right in one view. Each addText places a label at the previous label's
 * right edge, with its bottom at the row's bottom plus yMore, and records that edge. clear empties
 * the row so the next text starts at 0 again.
 */
#include "orders/LabelAttribut.h"

#include "common/TRVNTool.h"

#include <algorithm>

using platform::Rect;

LabelAttribut::LabelAttribut(Rect frame) : View(frame) {
    setBackgroundColor(platform::Color::white());
}

std::shared_ptr<LabelAttribut> LabelAttribut::make(Rect frame) {
    return std::make_shared<LabelAttribut>(frame);
}

void LabelAttribut::addText(const std::string& text, const platform::Font& textFont,
                            const platform::Color& textColor, double yMore) {
    const double rowWidth = frame().width();
    const double rowHeight = frame().height();
    // The first text starts at the left edge, and each later one follows the last label added.
    const double left = labelLast_ ? labelLast_->frame().maxX() : 0;

    auto label = platform::Label::make();
    label->setText(text);
    label->setFont(textFont);
    label->setTextColor(textColor);
    label->setBackgroundColor(platform::Color::clear());
    const auto measured =
        TRVNTool::calculationTextSize(text, textFont, {500, 100}, platform::LineBreakMode::CharacterWrap);
    // A row already full leaves no room rather than a negative width.
    const double width = std::max(0.0, std::min(measured.width, rowWidth - left));
    // For example, row height 20, yMore 2 and a text 14 high give a top of 20 + 2 - 14 = 8.
    label->setFrame({left, rowHeight + yMore - measured.height, width, measured.height});

    addSubview(label);
    labelLast_ = label;
    floatIndex_ = label->frame().maxX();
}

void LabelAttribut::addText(const std::string& text, const platform::Font& textFont,
                            const platform::Color& textColor) {
    addText(text, textFont, textColor, 0);
}

void LabelAttribut::clear() {
    labelLast_.reset();
    floatIndex_ = 0;
    while (!subviews().empty()) {
        subviews().back()->removeFromSuperview();
    }
}
