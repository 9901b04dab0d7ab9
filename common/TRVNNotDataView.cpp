/*
 * Builds the no-orders placeholder with its picture and two centred lines. It is added to a view
 * by showView and taken off by hideView.
 */
#include "common/TRVNNotDataView.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

using platform::Color;

namespace {
std::shared_ptr<platform::Label> line(double top, double fontSize) {
    auto label = platform::Label::make({0, top, platform::Screen::main().bounds().size.width, 25});
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setFont(platform::Font::systemFont(fontSize));
    label->setTextColor(Color::rgb(100, 100, 100));
    return label;
}
} // namespace

std::shared_ptr<TRVNNotDataView> TRVNNotDataView::make(platform::Rect frame) {
    // build runs only after construction, so every instance made through make has its subviews.
    auto placeholder = std::make_shared<TRVNNotDataView>(platform::PassKey<TRVNNotDataView>(), frame);
    placeholder->build();
    return placeholder;
}

TRVNNotDataView::TRVNNotDataView(platform::PassKey<TRVNNotDataView>, platform::Rect frame) : View(frame) {
    setBackgroundColor(Color::rgb(236, 236, 236));
}

void TRVNNotDataView::build() {
    const double width = bounds().size.width;
    auto picture = platform::ImageView::make({(width - 127) / 2, 50, 127, 72});
    picture->setImage(platform::Image::named("Shop_Remind"));
    addSubview(picture);

    // Each line is as wide as the screen rather than this view, and 25 high, stacked under the
    // 127×72 picture that is centred 50 points from the top.
    lable = line(picture->frame().maxY() + 10, 20);
    lable->setText("您还没有订单呢");
    addSubview(lable);
    addSubview(line(lable->frame().maxY(), 16));
}

void TRVNNotDataView::showView(const std::shared_ptr<View>& view) {
    // A null view leaves the placeholder unshown. Once added, the view holds it.
    if (view) {
        view->addSubview(shared_from_this());
    }
}

void TRVNNotDataView::hideView() {
    removeFromSuperview();
}
