/*
 * Shows the network-error placeholder. The static showView adds a newly made one to a view, and
 * the static hideView hands removal to removeOverlays for this class. The reload button only
 * removes the placeholder and writes a log line.
 */
#include "common/TRVNNotNetwork.h"

#include "common/OverlayRemoval.h"
#include "common/Palette.h"
#include "common/WeakTarget.h"
#include "platform/core/Log.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using platform::Color;

namespace {
std::shared_ptr<platform::Label> centredLine(platform::Rect frame, const char* text) {
    auto label = platform::Label::make(frame);
    label->setBackgroundColor(Color::clear());
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setText(text);
    return label;
}
} // namespace

void TRVNNotNetwork::showView(const std::shared_ptr<View>& view, platform::Rect frame) {
    if (view) {
        // Every call adds another placeholder, so two calls leave two stacked ones. A null view
        // does nothing.
        view->addSubview(make(frame));
    }
}

void TRVNNotNetwork::hideView(const std::shared_ptr<View>& view) {
    removeOverlays<TRVNNotNetwork>(view);
}

std::shared_ptr<TRVNNotNetwork> TRVNNotNetwork::make(platform::Rect frame) {
    auto placeholder = std::make_shared<TRVNNotNetwork>(platform::PassKey<TRVNNotNetwork>(), frame);
    placeholder->build();
    return placeholder;
}

TRVNNotNetwork::TRVNNotNetwork(platform::PassKey<TRVNNotNetwork>, platform::Rect frame) : View(frame) {
    setBackgroundColor(palette::background);
}

void TRVNNotNetwork::build() {
    const double width = bounds().size.width;
    // For a width of 320, the picture spans x 115 to 205 and y 80 to 170. The title is at y 180,
    // the hint at y 210, and the button at (95, 260, 130, 44).
    auto picture = platform::ImageView::make({width / 2 - 45, 80, 90, 90});
    picture->setImage(platform::Image::named("Network01@2x"));
    addSubview(picture);

    auto title = centredLine({10, picture->frame().maxY() + 10, width - 20, 20}, "网络连接异常");
    addSubview(title);
    auto hint = centredLine({10, title->frame().maxY() + 10, width - 20, 20}, "请检查网络设置或稍后再试");
    hint->setNumberOfLines(2);
    hint->setTextColor(palette::greyText);
    addSubview(hint);

    auto reload = platform::Button::make(platform::ButtonType::Custom,
                                         {(width - 130) / 2, hint->frame().maxY() + 30, 130, 44});
    reload->setBackgroundColor(Color::pureRed());
    reload->setCornerRadius(5);
    reload->setClipsToBounds(true);
    reload->setTitle("重新加载");
    reload->setTag(reloadTag);
    // shared_from_this needs the object already shared, which make ensures by calling build after
    // make_shared. The weak target keeps the button from holding its placeholder.
    addWeakTarget(*reload, std::static_pointer_cast<TRVNNotNetwork>(shared_from_this()),
                  &TRVNNotNetwork::btnClick);
    addSubview(reload);
}

void TRVNNotNetwork::btnClick(platform::Button& sender) {
    if (sender.tag() == reloadTag) {
        // Removing it from its superview takes the placeholder away. The "重新加载" label names the
        // button in the log.
        removeFromSuperview();
        platform::log("重新加载");
    }
}
