/*
 * Builds action sheets and lays out their panel along the bottom of the screen. make appends the
 * button titles in the order destructive, others, cancel, and records the index of the first and
 * last of these. The PopupView hooks for presenting, clicking and dismissing are forwarded to a
 * weakly held delegate, and nothing is sent once that delegate has gone.
 */
#include "platform/ui/ActionSheet.h"

namespace platform {

namespace {
constexpr double rowHeight = 44;
constexpr double gap = 8;
constexpr double panelRadius = 13;
} // namespace

std::shared_ptr<ActionSheet> ActionSheet::make(std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
                                               std::string cancelButtonTitle,
                                               std::string destructiveButtonTitle,
                                               std::vector<std::string> otherButtonTitles) {
    auto sheet = std::make_shared<ActionSheet>();
    sheet->title_ = std::move(title);
    sheet->delegate_ = std::move(delegate);
    if (!destructiveButtonTitle.empty()) {
        // appendButtonTitle returns the new button's index, so the destructive button is always 0;
        // without a destructive title the index stays -1 and no row turns red.
        sheet->destructiveIndex_ = sheet->appendButtonTitle(std::move(destructiveButtonTitle));
    }
    for (auto& other : otherButtonTitles) {
        sheet->appendButtonTitle(std::move(other));
    }
    // Without a cancel title cancelIndex_ stays -1, so no row gets the extra gap above it.
    if (!cancelButtonTitle.empty()) {
        sheet->cancelIndex_ = sheet->appendButtonTitle(std::move(cancelButtonTitle));
    }
    return sheet;
}

void ActionSheet::showInView(const std::shared_ptr<View>&) {
    present();
}

// A rounded panel standing `gap` points clear of the screen's sides and bottom, as phones draw
// their sheets.
void ActionSheet::layoutPanel() {
    // Only the width is inset here; the bottom gap is applied when the panel's frame is set at the
    // end.
    Rect area = bounds().insetBy(gap, 0);
    double y = 0;
    // The label is made once, on the first layout that has a title; later layouts only reframe it.
    if (!title_.empty() && !titleLabel_) {
        auto label = Label::make();
        label->setText(title_);
        label->setFont(Font::systemFont(13));
        label->setTextColor(Color::gray());
        label->setTextAlignment(TextAlignment::Center);
        panel()->addSubview(label);
        titleLabel_ = label;
    }
    if (titleLabel_) {
        titleLabel_->setFrame({0, 0, area.width(), rowHeight});
        // Each row advances y by 44.5, leaving a 0.5-point line between rows.
        y = rowHeight + 0.5;
    }
    const auto& all = buttons();
    for (std::size_t i = 0; i < all.size(); ++i) {
        bool cancel = static_cast<int>(i) == cancelIndex_;
        if (cancel) {
            // The cancel row stands a further 8 points below the rows above it.
            y += gap;
        }
        all[i]->setFrame({0, y, area.width(), rowHeight});
        if (static_cast<int>(i) == destructiveIndex_) {
            all[i]->setTitleColor(Color::systemRed());
        }
        y += rowHeight + 0.5;
    }
    // The panel grows upward from 8 points above the bottom. With a title, a destructive button
    // and a cancel button, y = 44.5 + 44.5 + 8 + 44.5 = 141.5, so the panel's top is height −
    // 149.5. Row frames are relative to the panel.
    panel()->setFrame({gap, area.height() - gap - y, area.width(), y});
    panel()->setCornerRadius(panelRadius);
}

void ActionSheet::willPresent() {
    if (auto d = delegate()) {
        d->willPresentActionSheet(*this);
    }
}

void ActionSheet::clicked(int index) {
    if (auto d = delegate()) {
        d->clickedButtonAtIndex(*this, index);
    }
}

void ActionSheet::didDismiss(int index) {
    if (auto d = delegate()) {
        d->didDismissWithButtonIndex(*this, index);
    }
}

} // namespace platform
