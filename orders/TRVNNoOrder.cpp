/*
 * Builds the placeholder shown over an empty order list: a picture centred just above the middle
 * of its frame, with two grey centred lines of text under it. make constructs the view and then
 * lays it out from its bounds, so both labels exist before setArrayContent replaces their texts.
 * hideView takes the placeholder off its parent.
 */
#include "orders/TRVNNoOrder.h"

#include "common/Palette.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

using platform::Color;

namespace {
// Each line spans the width less 10 points a side, is 20 points high and cuts long text at the
// tail.
std::shared_ptr<platform::Label> promptLine(double width, double top, double fontSize, const char* text) {
    auto label = platform::Label::make({10, top, width - 20, 20});
    label->setText(text);
    label->setFont(platform::Font::systemFont(fontSize));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setTextColor(palette::greyText);
    label->setLineBreakMode(platform::LineBreakMode::TailTruncation);
    return label;
}
} // namespace

std::shared_ptr<TRVNNoOrder> TRVNNoOrder::make(platform::Rect frame) {
    auto placeholder = std::make_shared<TRVNNoOrder>(frame);
    placeholder->build();
    return placeholder;
}

TRVNNoOrder::TRVNNoOrder(platform::Rect frame) : View(frame) {
    setBackgroundColor(palette::background);
}

void TRVNNoOrder::build() {
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    // The picture is 125 by 70 points times the layout scale, with its bottom 20 points above the
    // middle; at scale 1 in a 400-point-high view it spans 110 to 180.
    const double p = 125 * platform::Screen::layoutScale();
    const double q = 70 * platform::Screen::layoutScale();
    auto picture = platform::ImageView::make({(w - p) / 2, h / 2 - q - 20, p, q});
    picture->setImage(platform::Image::named("NoOrder.png"));
    addSubview(picture);

    labelPrompt1_ = promptLine(w, picture->frame().maxY() + 10, 20, "暂无订单");
    addSubview(labelPrompt1_);
    labelPrompt2_ = promptLine(w, labelPrompt1_->frame().maxY() + 5, 16, "点击右上角刷新或等待推送消息");
    addSubview(labelPrompt2_);
}

void TRVNNoOrder::setArrayContent(const std::vector<std::string>& arrayContent) {
    if (arrayContent.size() < 2)
        return;
    labelPrompt1_->setText(arrayContent[0]);
    labelPrompt2_->setText(arrayContent[1]);
}

void TRVNNoOrder::hideView() {
    removeFromSuperview();
}
