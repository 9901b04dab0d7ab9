/*
 * Lays out one open-order card of the grab list and computes the row height that card needs. make
 * builds the fixed subviews once. Each fill resets every row, lets fillServiceRows or
 * fillHiringRows place rows by service type, then fits the address row and stacks the button and
 * the card's height under it. heightForOrder repeats that stacking from the constants in
 * baseHeight, so the two must change together.
 */
#include "orders/TRVNGrabOrderCell.h"

#include "common/Palette.h"
#include "common/TRVNTool.h"
#include "common/UIButtonUserInfo.h"
#include "common/UIViewFrameQuick.h"
#include "orders/TRVNServiceType.h"
#include "platform/ui/AffineTransform.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <numbers>

using platform::Color;

namespace {
// The separator spans 40 to 40.5, so the first row starts 10 points under it; the four rows then
// sit at 50.5, 80.5, 110.5 and 140.5.
constexpr double rowsTop = 50.5; // below the separator
constexpr double rowStep = 30;   // a 20-point row and the 10 below it
constexpr double ribbonLength = 110;
constexpr double ribbonBand = 20;

std::string timeOf(const TRVNOrder::Text& seconds) {
    return TRVNTool::timeToString(static_cast<double>(TRVNOrder::integerValue(seconds)));
}

// The row height without the address. For a hiring order the address starts at 140.5, the button
// starts 10 below it and is 44 tall, so the button ends at 140.5 + 54 = 194.5 plus the address.
// Service orders start the address at 80.5 (134.5), or at 110.5 after type 1's hours row (164.5).
double baseHeight(long long type) {
    if (type == 1)
        return 164.5;
    return TRVNServiceType::carriesTip(type) ? 134.5 : 194.5;
}
} // namespace

// The only way to get a usable card: the constructor alone adds no subviews.
std::shared_ptr<TRVNGrabOrderCell> TRVNGrabOrderCell::make(double screenWidth) {
    auto cell = std::make_shared<TRVNGrabOrderCell>(screenWidth);
    cell->build();
    return cell;
}

TRVNGrabOrderCell::TRVNGrabOrderCell(double screenWidth)
    : TableViewCell(platform::TableViewCellStyle::Default, identifier), width_(screenWidth) {
    setBackgroundColor(Color::clear());
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
}

void TRVNGrabOrderCell::build() {
    const double c = width_ - 20;
    card_ = platform::View::make({10, 10, c, 150});
    card_->setBackgroundColor(Color::white());
    card_->setBorderWidth(1);
    card_->setBorderColor(palette::hairline);
    card_->setClipsToBounds(true);
    card_->setTag(cardTag);
    contentView()->addSubview(card_);

    title_ = platform::Label::make({10, 0, c - 105, 40});
    title_->setFont(platform::Font::boldSystemFont(16));
    title_->setBackgroundColor(Color::clear());
    title_->setTag(titleTag);
    card_->addSubview(title_);

    auto separator = platform::View::make({0, 40, c, 0.5});
    separator->setBackgroundColor(palette::hairline);
    separator->setTag(separatorTag);
    card_->addSubview(separator);

    // A band turned by 45 degrees; the card's clipping cuts it to its top right corner.
    ribbon_ = platform::View::make({0, 0, ribbonLength, ribbonBand});
    ribbon_->setTransform(platform::AffineTransform::rotation(std::numbers::pi / 4));
    ribbon_->setBackgroundColor(palette::themeRed);
    ribbon_->setTag(ribbonTag);
    card_->addSubview(ribbon_);

    ribbonText_ = platform::Label::make();
    ribbonText_->setTextColor(Color::white());
    ribbonText_->setFont(platform::Font::boldSystemFont(13));
    ribbonText_->setTextAlignment(platform::TextAlignment::Center);
    ribbon_->addSubview(ribbonText_);
    placeRibbon(0);

    for (std::size_t i = 0; i < rows_.size(); ++i) {
        rows_[i] = TRVNGrabView::make({10, rowsTop + rowStep * static_cast<double>(i), c - 20, 20});
        rows_[i]->setTag(firstRowTag + static_cast<int>(i));
        card_->addSubview(rows_[i]);
    }

    // Placed under the fourth row's starting frame, at 170.5; each fill moves it under the fitted
    // address row.
    button_ = platform::Button::make(platform::ButtonType::Custom, {10, bottom(*rows_[3]) + 10, c - 20, 44});
    button_->setBackgroundColor(palette::themeRed);
    button_->setCornerRadius(5);
    button_->setClipsToBounds(true);
    button_->setTitle("立即接单");
    button_->setTag(grabTag);
    button_->setExclusiveTouch(true);
    card_->addSubview(button_);
}

// The address row leaves its remark blank, so the address wraps across the whole row.
double TRVNGrabOrderCell::addressHeight(const std::string& address, double cardWidth) {
    return TRVNGrabView::contentHeight(address, TRVNGrabView::contentWidth(cardWidth - 20, false));
}

double TRVNGrabOrderCell::heightForOrder(const TRVNOrder& order, double screenWidth) {
    const double address = addressHeight(TRVNOrder::text(order.orderAddress()), screenWidth - 20);
    // The last 10 is the margin that fill leaves below the button; the card's own 10-point offset
    // from the row's top is not counted.
    return baseHeight(TRVNOrder::integerValue(order.orderTypes())) + address + 10;
}

// A reused card forgets what the last order showed: every row back in its place and width.
void TRVNGrabOrderCell::reset() {
    // Content labels start after the name and stop one name width short of the row's end. show may
    // widen a label by 40 from this width, and because every fill resets first, the widening never
    // adds up across reuses.
    const double standard = width_ - 40 - 2 * TRVNGrabView::nameWidth();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        auto& row = *rows_[i];
        // Only the rows that show touches appear: row 0 stays hidden for every service order, and
        // so does row 2 unless the type is 1.
        row.setHidden(true);
        row.setFrame({10, rowsTop + rowStep * static_cast<double>(i), width_ - 40, 20});
        row.labelContent->setFrame({TRVNGrabView::nameWidth(), 0, standard, 20});
    }
}

void TRVNGrabOrderCell::show(int tag, double top, const char* name, const std::string& content,
                             bool widened) {
    // at throws for any tag outside firstRowTag to firstRowTag + 3.
    auto& row = *rows_.at(static_cast<std::size_t>(tag - firstRowTag));
    row.setHidden(false);
    setTop(row, top);
    row.labelName->setText(name);
    row.labelContent->setText(content);
    if (widened)
        setWidth(*row.labelContent, width(*row.labelContent) + 40);
}

void TRVNGrabOrderCell::fill(const TRVNOrder& order, int section) {
    reset();
    setIndexPathUserInfo(*button_, platform::IndexPath{section, 0});
    const long long type = TRVNOrder::integerValue(order.orderTypes());
    if (TRVNServiceType::carriesTip(type))
        fillServiceRows(order, type);
    else
        fillHiringRows(order, type);

    auto& address = *rows_[3];
    show(firstRowTag + 3, top(address), "地       址:", TRVNOrder::text(order.orderAddress()), false);
    address.labelContent->setFont(TRVNGrabView::font());
    address.labelRemarks->setHidden(false);
    // Must run before the button is placed, since both the button's top and the card's height
    // follow the address row's fitted bottom.
    address.fitContent();

    setTop(*button_, bottom(address) + 10);
    setHeight(*card_, bottom(*button_) + 10);
}

void TRVNGrabOrderCell::setRibbon(const std::string& text, bool hidden, bool whole) {
    ribbonText_->setText(text);
    ribbon_->setHidden(hidden);
    // With whole, the text is measured with no size limit and the band grows to show all of it;
    // otherwise 0 keeps the default band and the label cuts the text.
    placeRibbon(whole ? platform::TextMeasure::size(text, ribbonText_->font(), {}).width : 0);
}

// The band's centre lies as far in as lets both its ends still run out of the card (1.8 points
// further than the phone's): the card shows its middle line 2 × inset × √2 long, and the glyphs'
// tops reach 5.5 points out from it, where the card shows 11 points less. Its text is cut with
// "…" to that; an amount must show whole, so a longer tip moves the band in and lengthens it.
void TRVNGrabOrderCell::placeRibbon(double textWidth) {
    constexpr double glyphReach = 5.5;
    // Default: (110 − 20) / 2 = 45, so inset ≈ 31.8, middle 45, length 110, and 79 points of text
    // show from x = 15.5. A 100-point tip wins the max with 55.5: inset ≈ 39.2, length 131, and
    // exactly 100 points show.
    const double inset =
        std::max((ribbonLength - ribbonBand) / 2, textWidth / 2 + glyphReach) / std::numbers::sqrt2;
    const double middle = inset * std::numbers::sqrt2;
    const double length = 2 * middle + ribbonBand;
    const double shown = 2 * (middle - glyphReach);
    ribbon_->setBounds({0, 0, length, ribbonBand});
    ribbon_->setCenter({width(*card_) - inset, inset});
    ribbonText_->setFrame({(length - shown) / 2, 0, shown, ribbonBand});
}

void TRVNGrabOrderCell::fillServiceRows(const TRVNOrder& order, long long type) {
    const auto& service = TRVNServiceType::layoutOf(type);
    const double tip = TRVNOrder::doubleValue(order.orderTip());
    // A tip of zero or less hides the band, though its text is still set and measured.
    setRibbon("小费:" + TRVNOrder::amountText(tip) + "元", tip <= 0, true);

    const std::string name = TRVNOrder::text(order.orderTypename());
    const bool appliance = type == 3 || type == 4;
    title_->setText(
        appliance ? name + "-" + TRVNOrder::text(service.detailOf(order, OrderDetail::applianceType)) : name);

    // Service orders leave row 0 hidden and move the time row up into the first slot.
    show(firstRowTag + 1, rowsTop, "预约时间:", timeOf(service.detailOf(order, OrderDetail::appointmentTime)),
         true);
    double next = bottom(*rows_[1]) + 10;
    if (type == 1) {
        show(firstRowTag + 2, next,
             "预约时长:", TRVNOrder::text(service.detailOf(order, OrderDetail::bookedHours)) + "小时", false);
        next = bottom(*rows_[2]) + 10;
    }
    // The address row goes 10 below the last row shown: at 80.5, or at 110.5 after the hours row.
    setTop(*rows_[3], next);
}

void TRVNGrabOrderCell::fillHiringRows(const TRVNOrder& order, long long type) {
    const auto& service = TRVNServiceType::layoutOf(type);
    auto detail = [&](OrderDetail which) { return TRVNOrder::text(service.detailOf(order, which)); };
    title_->setText(TRVNOrder::text(order.orderTypename()));
    // The live-in text is never hidden, and it is cut to the default band instead of resizing it.
    setRibbon(detail(OrderDetail::liveIn), false, false);

    show(firstRowTag, rowsTop, "心里价位:", detail(OrderDetail::expectedPrice), false);
    show(firstRowTag + 1, top(*rows_[1]),
         "面试时间:", timeOf(service.detailOf(order, OrderDetail::interviewTime)), true);
    // The layout's type picks the third row: 5 shows the house area, 6 shows the two baby details
    // joined by a comma, and any other type shows the due date as a day only.
    if (service.type == 5) {
        show(firstRowTag + 2, top(*rows_[2]), "房屋面积:", detail(OrderDetail::houseArea), true);
    } else if (service.type == 6) {
        show(firstRowTag + 2, top(*rows_[2]), "宝宝信息",
             detail(OrderDetail::babyInfo1) + "," + detail(OrderDetail::babyInfo2), true);
    } else {
        const double due =
            static_cast<double>(TRVNOrder::integerValue(service.detailOf(order, OrderDetail::dueDate)));
        show(firstRowTag + 2, top(*rows_[2]), "预产时间:", TRVNTool::timeToString(due, "yyyy-MM-dd"), true);
    }
}
