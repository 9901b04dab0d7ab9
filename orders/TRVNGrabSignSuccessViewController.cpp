/*
 * Builds and fills the screen shown after a won order. viewDidLoad lays out the nav bar and a
 * scroll view holding an image, two centred lines, a contact band and the order card. It then
 * fills them from orderModel_ and posts a grabSingle grabbed notice, on which the grab list
 * reloads its table. refresh finds the card's rows again by tag through cardRow and sizes the card
 * and the scroll content to the rows it fills.
 */
#include "orders/TRVNGrabSignSuccessViewController.h"

#include "common/Palette.h"
#include "common/TRVNNames.h"
#include "common/TRVNNavBarView.h"
#include "common/TRVNTool.h"
#include "common/TRVNUserData.h"
#include "common/UIViewFrameQuick.h"
#include "common/WeakTarget.h"
#include "orders/TRVNServiceType.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <cstdio>

using platform::Color;

namespace {

std::shared_ptr<platform::Label> centredLine(platform::Rect frame, const char* text, double fontSize) {
    auto label = platform::Label::make(frame);
    label->setText(text);
    label->setFont(platform::Font::systemFont(fontSize));
    label->setTextAlignment(platform::TextAlignment::Center);
    return label;
}

std::shared_ptr<TRVNGrabView> cardRowAt(platform::Rect frame, int tag) {
    auto row = TRVNGrabView::make(frame);
    row->setTag(tag);
    row->labelContent->setTextColor(Color::black());
    return row;
}
} // namespace

void TRVNGrabSignSuccessViewController::viewDidLoad() {
    TRVNBaseViewController::viewDidLoad();
    buildLayout();
    refresh();
    platform::NotificationCenter::defaultCenter().post(notice::grabSingle,
                                                       platform::Value{{notice::typeKey, notice::grabbed}});
}

void TRVNGrabSignSuccessViewController::buildLayout() {
    const auto screen = platform::Screen::main().bounds().size;
    auto bar = TRVNNavBarView::make();
    bar->labelTitle->setText("接单成功");
    bar->btnLeft->setTag(backTag);
    addWeakTarget(*bar->btnLeft, sharedAs<TRVNGrabSignSuccessViewController>(),
                  &TRVNGrabSignSuccessViewController::btnClick);
    view()->addSubview(bar);

    // Starts under the bar; its width becomes s, which every later frame in the scroll content
    // uses.
    scrollView_ = platform::ScrollView::make({0, bar->frame().maxY(), screen.width, screen.height - 64});
    view()->addSubview(scrollView_);
    const double s = scrollView_->bounds().width();

    auto image = platform::ImageView::make({(s - 80) / 2, 50, 80, 80});
    image->setImage(platform::Image::named("QD_Success"));
    scrollView_->addSubview(image);
    auto headline = centredLine({10, image->frame().maxY() + 20, s - 20, 20}, "接单成功", 20);
    scrollView_->addSubview(headline);
    auto hint = centredLine({10, headline->frame().maxY() + 10, s - 20, 20}, "请与客户电话确认", 16);
    hint->setTextColor(palette::greyText);
    scrollView_->addSubview(hint);

    // With the fixed sizes above, the image spans 50–130, the headline 150–170, the hint 180–200
    // and the band 230–305, so the card starts at 315.
    auto band = buildContactBand(hint->frame().maxY() + 30);
    buildCard(band->frame().maxY() + 10);
}

std::shared_ptr<platform::View> TRVNGrabSignSuccessViewController::buildContactBand(double top) {
    const double s = scrollView_->bounds().width();
    auto band = platform::View::make({0, top, s, 75});
    band->setBackgroundColor(Color::white());
    band->setBorderWidth(0.5);
    band->setBorderColor(palette::hairline);
    scrollView_->addSubview(band);

    // Centred in the 75-point band: 37.5 − 20 = 17.5, so the 40-point row spans 17.5–57.5. Its
    // width comes from the screen, not from s.
    startContact_ =
        TRVNGrabView::make({10, 75.0 / 2 - 20, platform::Screen::main().bounds().width() - 20, 40});
    startContact_->setTag(contactRowTag);
    band->addSubview(startContact_);

    // Ends 10 from the band's right edge and is centred vertically at (75 − 42) / 2 = 16.5.
    auto call = platform::Button::make(platform::ButtonType::Custom, {s - 52, (75 - 42) / 2.0, 42, 42});
    call->setImage(platform::Image::named("QD_Contact@2x"));
    call->setTag(callTag);
    addWeakTarget(*call, sharedAs<TRVNGrabSignSuccessViewController>(),
                  &TRVNGrabSignSuccessViewController::btnClick);
    band->addSubview(call);
    return band;
}

void TRVNGrabSignSuccessViewController::buildCard(double top) {
    const double c = scrollView_->bounds().width() - 20;
    // The 180 height is a placeholder; refresh replaces it with the bottom of the last row it
    // fills plus 10.
    contentView_ = platform::View::make({10, top, c, 180});
    contentView_->setBackgroundColor(Color::white());
    contentView_->setBorderWidth(0.5);
    contentView_->setBorderColor(palette::hairline);
    contentView_->setClipsToBounds(true);
    contentView_->setTag(cardTag);
    scrollView_->addSubview(contentView_);

    titleLabel_ = platform::Label::make({10, 0, c - 105, 40});
    titleLabel_->setFont(platform::Font::boldSystemFont(16));
    titleLabel_->setBackgroundColor(Color::clear());
    titleLabel_->setTag(titleTag);
    contentView_->addSubview(titleLabel_);

    auto separator = platform::View::make({0, 40, c, 0.5});
    separator->setBackgroundColor(palette::hairline);
    contentView_->addSubview(separator);

    // Rows run 10 apart under the separator: time at 50.5, address at 80.5, then hours and amount
    // side by side at 110.5. Hours is on the left, and the 90-wide amount row ends 10 from the
    // card's right edge.
    auto time = cardRowAt({10, separator->frame().maxY() + 10, c - 20, 20}, timeRowTag);
    contentView_->addSubview(time);
    auto address = cardRowAt({10, time->frame().maxY() + 10, c - 20, 20}, addressRowTag);
    contentView_->addSubview(address);
    contentView_->addSubview(cardRowAt({10, address->frame().maxY() + 10, 180, 20}, hoursRowTag));
    auto amount = cardRowAt({c - 100, address->frame().maxY() + 10, 90, 20}, amountRowTag);
    amount->labelContent->setTextColor(palette::themeRed);
    amount->labelContent->setTextAlignment(platform::TextAlignment::Right);
    contentView_->addSubview(amount);
}

std::shared_ptr<TRVNGrabView> TRVNGrabSignSuccessViewController::cardRow(int tag) const {
    // Null before buildCard has run, or when the tag finds a view that is not a TRVNGrabView.
    return contentView_ ? std::dynamic_pointer_cast<TRVNGrabView>(contentView_->viewWithTag(tag)) : nullptr;
}

void TRVNGrabSignSuccessViewController::fillTitleAndTime(long long type) {
    const auto* service = TRVNServiceType::find(type);
    if (!service)
        return; // an unknown service: no title and no time
    const auto& order = *orderModel_;
    std::string title = TRVNOrder::text(order.orderTypename());
    // Types 3 and 4 append the second order field to the service name.
    if (type == 3 || type == 4) {
        title += '-';
        title += TRVNOrder::text(order.orderField002());
    }
    titleLabel_->setText(title);
    auto time = cardRow(timeRowTag);
    // Hiring services label the same time field as an interview time; the others label it as an
    // appointment.
    time->labelName->setText(TRVNServiceType::isHiring(type) ? "面试时间:" : "预约时间:");
    time->labelContent->setText(
        TRVNTool::timeToString(static_cast<double>(TRVNOrder::integerValue(order.orderField001()))));
}

void TRVNGrabSignSuccessViewController::refresh() {
    // Nothing is filled until the model is set and the layout is built.
    if (!orderModel_ || !contentView_)
        return;
    const auto& order = *orderModel_;
    const long long type = TRVNOrder::integerValue(order.orderTypes());
    fillTitleAndTime(type);

    auto hours = cardRow(hoursRowTag);
    auto amount = cardRow(amountRowTag);
    // Only type 1 fills the hours and amount rows; for other types they are left as built, and the
    // card's height ends at the address row.
    if (type == 1) {
        hours->labelName->setText("时       长:");
        hours->labelContent->setText(TRVNOrder::text(order.orderField002()) + "小时");
        amount->labelRemarks->setHidden(false);
        amount->labelRemarks->setText("金额:￥" +
                                      TRVNOrder::amountText(TRVNOrder::doubleValue(order.orderPrice())));
        amount->labelRemarks->setTextAlignment(platform::TextAlignment::Right);
        // The frame is relative to the 90-wide amount row: x = 90 − 140 = −50 and width 150, so
        // the remark spans −50 to 100, wider than the row on both sides.
        amount->labelRemarks->setFrame({width(*amount) - 140, 0, 150, 20});
    }

    auto address = cardRow(addressRowTag);
    address->labelName->setText("服务地址:");
    address->labelContent->setText(TRVNOrder::text(order.orderAddress()));
    address->labelContent->setNumberOfLines(0);
    // Neither row shows a remark, so their values take the whole row past the name.
    address->fitContent();

    std::shared_ptr<TRVNGrabView> last = address;
    if (type == 1) {
        // The hours row is fitted, and both it and the amount row move under the fitted address,
        // so the card ends at the hours row.
        hours->fitContent();
        setTop(*hours, bottom(*address) + 10);
        setTop(*amount, bottom(*address) + 10);
        last = hours;
    }
    fillContact();
    setHeight(*contentView_, bottom(*last) + 10);
    // The content ends 10 under the card so that the whole card can be scrolled into view.
    scrollView_->setContentSize({width(*scrollView_), bottom(*contentView_) + 10});
}

void TRVNGrabSignSuccessViewController::fillContact() {
    const auto& order = *orderModel_;
    telephoneString_ = TRVNOrder::text(order.orderPhone());
    // The name and the phone share one font scaled by the screen's layout factor.
    const auto font = platform::Font::systemFont(18 * platform::Screen::layoutScale());
    auto& name = *startContact_->labelName;
    name.setText(TRVNOrder::text(order.orderName()));
    name.setTextColor(Color::black());
    name.setFont(font);
    // Measured within 100 by 20, so the name label is at most about 110 wide with its extra 10,
    // and the phone starts right after it.
    const auto measured =
        TRVNTool::calculationTextSize(name.text(), font, {100, 20}, platform::LineBreakMode::CharacterWrap);
    name.setFrame({0, 0, measured.width + 10, height(*startContact_)});
    auto& phone = *startContact_->labelContent;
    phone.setFont(font);
    // The phone label is 140 wide from the name's right edge, and fitOneLine fits the number to
    // that width.
    phone.setFrame({name.frame().maxX(), 0, 140, height(phone)});
    phone.setText(telephoneString_);
    TRVNGrabView::fitOneLine(phone, 140);
}

void TRVNGrabSignSuccessViewController::btnClick(platform::Button& sender) {
    if (sender.tag() == backTag) {
        TRVNUserData::sharedUserData().refresh();
        if (auto navigation = navigationController())
            navigation->popViewController(true);
    } else if (sender.tag() == callTag) {
        // Calls the number that fillContact stored, which stays empty until refresh has run with a
        // model.
        TRVNTool::callPhone(telephoneString_, view());
    }
}
