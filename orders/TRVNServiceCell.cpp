/*
 * Draws one order of a given service type in two white panels. The status panel holds the status
 * and price rows, and for quotable types it adds a price entry with a confirm button. The details
 * panel holds labelled rows taken from that type's Layout. layoutFor picks the Layout, make builds
 * every view once, and refreshView fills the views from an order and resizes both panels to what
 * is shown. A confirmed price goes through isPrice and a confirmation alert, then orderBlock
 * receives it as text. Row views are kept in rows_ in the same order as layout_.rows, which row()
 * and fillRows depend on.
 */
#include "orders/TRVNServiceCell.h"

#include "common/NSStringVerification.h"
#include "common/Palette.h"
#include "common/TRVNTool.h"
#include "common/UIViewFrameQuick.h"
#include "orders/TRVNGrabView.h"
#include "orders/TRVNOrder.h"
#include "platform/core/Number.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>

using platform::Color;
using platform::Rect;
using Content = TRVNServiceCell::Content;

namespace {

// This is the status panel's top inset inside the cell. The other constants place the detail rows,
// each 20 points tall with 10 points between rows, starting 40 points into the details panel.
constexpr double statusPanelTop = 10;
constexpr double firstRowTop = 40;
constexpr double rowGap = 10;
constexpr double rowHeight = 20;
// Hiring services widen the single-line rows above the address by this much.
constexpr double widening = 40;
constexpr double hiringPriceRowWidth = 200;

// Fonts and the price name width are multiplied by the platform's layout scale, so they grow with
// the screen.
double scaled(double points) {
    return points * platform::Screen::layoutScale();
}

std::string money(double amount) {
    return "￥" + TRVNOrder::amountText(amount);
}

const TRVNServiceCell::Row detailRow(int tag, const char* name, OrderDetail detail) {
    return {tag, name, Content::Detail, detail};
}
const TRVNServiceCell::Row remarkRow(int tag) {
    return {tag, "备       注:", Content::Remark};
}
// Tags only need to be unique within one Layout, which is why applianceRow and petsRow can share
// 25. Types 1 to 4 use addressRow with tag 24, and hiring types use hiringAddressRow with tag 28.
const TRVNServiceCell::Row timeRow = detailRow(23, "预约时间:", OrderDetail::appointmentTime);
const TRVNServiceCell::Row addressRow{24, "服务地址:", Content::Address};
const TRVNServiceCell::Row applianceRow = detailRow(25, "家电类型:", OrderDetail::applianceType);
const TRVNServiceCell::Row petsRow = detailRow(25, "宠       物:", OrderDetail::pets);
const TRVNServiceCell::Row liveInRow = detailRow(26, "是否住家:", OrderDetail::liveIn);
const TRVNServiceCell::Row interviewRow = detailRow(27, "面试时间:", OrderDetail::interviewTime);
const TRVNServiceCell::Row hiringAddressRow{28, "服务地址:", Content::Address};

} // namespace

const std::vector<TRVNServiceCell::Layout>& TRVNServiceCell::layouts() {
    // The table is built once, on the first call, and layoutFor hands out pointers into it that
    // stay valid for the rest of the program. Hiring types get a 65-point status panel and the
    // others 95. Only quotable types show the confirm alert, so only they carry a confirmMessage.
    static const std::vector<Layout> table = {
        {.type = 1,
         .name = "TRVNParttimeCell",
         .reuseIdentifier = "TRVNOrderDetailViewControllerParttime",
         .quotable = false,
         .hiring = false,
         .statusHeight = 95,
         .detailExtra = 225,
         .confirmMessage = "",
         .rows = {timeRow, addressRow, detailRow(25, "服务时长:", OrderDetail::bookedHours), remarkRow(26)}},
        {.type = 2,
         .name = "TRVNDryClearCell",
         .reuseIdentifier = "TRVNOrderDetailViewControllerDryclear",
         .quotable = true,
         .hiring = false,
         .statusHeight = 95,
         .detailExtra = 185,
         .confirmMessage = "确认后不能再修改?",
         .rows = {timeRow, addressRow, remarkRow(25)}},
        {.type = 3,
         .name = "TRVNCleaningApplianceCell",
         .reuseIdentifier = "TRVNOrderDetailViewControllerWash",
         .quotable = true,
         .hiring = false,
         .statusHeight = 95,
         .detailExtra = 215,
         .confirmMessage = "确认后不能再修改",
         .rows = {timeRow, addressRow, applianceRow, remarkRow(26)}},
        {.type = 4,
         .name = "TRVNHomeApplianceRepairCell",
         .reuseIdentifier = "TRVNOrderDetailViewControllerRepair",
         .quotable = true,
         .hiring = false,
         .statusHeight = 95,
         .detailExtra = 245,
         .confirmMessage = "确认后不能再修改?",
         .rows = {timeRow, addressRow, applianceRow,
                  detailRow(26, "故障描述:", OrderDetail::faultDescription), remarkRow(27)}},
        {.type = 5,
         .name = "TRVNNannyCell",
         .reuseIdentifier = "TRVNOrderDetailViewControllerNany",
         .quotable = false,
         .hiring = true,
         .statusHeight = 65,
         .detailExtra = 275,
         .confirmMessage = "",
         .rows = {detailRow(23, "房屋面积:", OrderDetail::houseArea),
                  detailRow(24, "做饭口味:", OrderDetail::cookingTaste), petsRow, liveInRow, interviewRow,
                  hiringAddressRow, remarkRow(29)}},
        {.type = 6,
         .name = "TRVNParentalCell",
         .reuseIdentifier = "TRVNOrderDetailViewControllerMaternityParental",
         .quotable = false,
         .hiring = true,
         .statusHeight = 65,
         .detailExtra = 245,
         .confirmMessage = "",
         .rows = {detailRow(23, "宝宝信息:", OrderDetail::babyInfo1), petsRow, liveInRow, interviewRow,
                  hiringAddressRow, remarkRow(29)}},
        {.type = 7,
         .name = "TRVNMaternityMatronCell",
         .reuseIdentifier = "TRVNOrderDetailViewControllerMaternityMatron",
         .quotable = false,
         .hiring = true,
         .statusHeight = 65,
         .detailExtra = 245,
         .confirmMessage = "",
         .rows = {detailRow(23, "预产时间:", OrderDetail::dueDate), petsRow, liveInRow, interviewRow,
                  hiringAddressRow, remarkRow(29)}},
    };
    return table;
}

// This is a linear search by service type. Any type outside 1 to 7 yields nullptr.
const TRVNServiceCell::Layout* TRVNServiceCell::layoutFor(long long type) {
    for (const auto& layout : layouts()) {
        if (layout.type == type) {
            return &layout;
        }
    }
    return nullptr;
}

// build() runs only after make_shared, because buildPriceEntry calls shared_from_this, which needs
// the cell to be owned by a shared_ptr already.
std::shared_ptr<TRVNServiceCell> TRVNServiceCell::make(const Layout& layout) {
    auto cell = std::make_shared<TRVNServiceCell>(layout);
    cell->build();
    return cell;
}

TRVNServiceCell::TRVNServiceCell(const Layout& layout)
    : TableViewCell(platform::TableViewCellStyle::Default, layout.reuseIdentifier), layout_(layout) {}

void TRVNServiceCell::build() {
    const double width = screenWidth();
    contentView();
    setBackgroundColor(palette::background);
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);

    // The panel is built tall enough for the price entry, and fillStatus later shrinks it when no
    // quote is being asked for.
    const double statusHeight = layout_.statusHeight + (layout_.quotable ? priceEntryHeight : 0);
    statusPanel_ = View::make({0, statusPanelTop, width, statusHeight});
    statusPanel_->setTag(statusPanelTag);
    statusPanel_->setBackgroundColor(Color::white());
    addSubview(statusPanel_);

    statusLabel_ = platform::Label::make({10, 10, 100, 20});
    statusLabel_->setTag(statusLabelTag);
    statusLabel_->setFont(platform::Font::systemFont(scaled(13)));
    statusPanel_->addSubview(statusLabel_);

    // The status label ends at y 30. A hiring price row goes 5 below it at y 35 and is 200 wide.
    // Other types place it at y 60, full width less 10 on each side.
    const Rect priceFrame = layout_.hiring
                                ? Rect(10, statusLabel_->frame().maxY() + 5, hiringPriceRowWidth, 20)
                                : Rect(10, statusLabel_->frame().maxY() + 30, width - 20, 20);
    priceRow_ = TRVNGrabView::make(priceFrame);
    priceRow_->setTag(priceRowTag);
    statusPanel_->addSubview(priceRow_);
    if (layout_.quotable) {
        buildPriceEntry(width);
    }

    // The 240-point height is only a starting value, and fillRows resets it from the rows actually
    // shown.
    detailsPanel_ = View::make({0, statusPanel_->frame().maxY() + 10, width, 240});
    detailsPanel_->setTag(detailsPanelTag);
    detailsPanel_->setBackgroundColor(Color::white());
    addSubview(detailsPanel_);

    serviceLabel_ = platform::Label::make({10, 10, 150, 20});
    serviceLabel_->setTag(serviceLabelTag);
    if (!layout_.hiring) {
        serviceLabel_->setFont(platform::Font::systemFont(scaled(13)));
    }
    detailsPanel_->addSubview(serviceLabel_);
    buildRows(width);
}

void TRVNServiceCell::buildPriceEntry(double width) {
    separator_ = View::make({0, priceRow_->frame().maxY() + 10, width, 0.5});
    separator_->setTag(separatorTag);
    separator_->setBackgroundColor(palette::hairline);
    statusPanel_->addSubview(separator_);

    // The field ends 100 from the right edge and the 80-wide button starts at width − 90, which
    // leaves a 10-point gap. The button shares the field's y.
    priceField_ = platform::TextField::make({10, separator_->frame().maxY() + 10, width - 110, 35});
    priceField_->setTag(priceFieldTag);
    priceField_->setBorderWidth(0.5);
    priceField_->setBorderColor(palette::greyText);
    priceField_->setFont(platform::Font::systemFont(scaled(14)));
    priceField_->setPlaceholder("请输入订单金额");
    priceField_->setKeyboardType(platform::KeyboardType::DecimalPad);
    priceField_->setReturnKeyType(platform::ReturnKeyType::Done);
    priceField_->setDelegate(std::dynamic_pointer_cast<platform::TextFieldDelegate>(shared_from_this()));
    statusPanel_->addSubview(priceField_);

    confirmButton_ =
        platform::Button::make(platform::ButtonType::Custom, {width - 90, priceField_->frame().y(), 80, 35});
    confirmButton_->setTag(confirmTag);
    confirmButton_->setBackgroundColor(Color::systemRed());
    confirmButton_->setCornerRadius(5);
    confirmButton_->setClipsToBounds(true);
    confirmButton_->setTitle("确认");
    // The button keeps the cell only weakly, so a button that outlives the cell ignores taps.
    std::weak_ptr<TRVNServiceCell> weak = std::static_pointer_cast<TRVNServiceCell>(shared_from_this());
    confirmButton_->addTarget(
        [weak](platform::Button& sender) {
            if (auto self = weak.lock()) {
                self->btnClick(sender);
            }
        },
        platform::ControlEvent::TouchUpInside);
    statusPanel_->addSubview(confirmButton_);
}

void TRVNServiceCell::buildRows(double width) {
    double top = firstRowTop;
    // Rows stack from y 40 in steps of 30, giving 40, 70, 100 and so on. fillRows re-places them
    // on every refresh.
    for (const auto& spec : layout_.rows) {
        auto row = TRVNGrabView::make({10, top, width - 20, rowHeight});
        row->setTag(spec.tag);
        row->labelName->setText(spec.name);
        detailsPanel_->addSubview(row);
        rows_.push_back(row);
        top = row->frame().maxY() + rowGap;
    }
}

// This returns the first row whose Layout tag matches, or nullptr when the type has no such row.
std::shared_ptr<TRVNGrabView> TRVNServiceCell::row(int tag) const {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (layout_.rows[i].tag == tag) {
            return rows_[i];
        }
    }
    return nullptr;
}

void TRVNServiceCell::refreshView(const std::shared_ptr<TRVNOrder>& order, platform::IndexPath) {
    if (!order) {
        return;
    }
    // The tip is kept so a later confirm can check the entered price plus the tip.
    tip_ = TRVNOrder::doubleValue(order->orderTip());
    fillStatus(*order);
    serviceLabel_->setText(TRVNOrder::text(order->orderTypename()));
    fillRows(*order);
}

void TRVNServiceCell::fillStatus(const TRVNOrder& order) {
    const long long status = TRVNOrder::integerValue(order.orderStatus());
    // The status label is left empty when TRVNTool has no text for the status code.
    statusLabel_->setText(TRVNTool::status(status).value_or(""));
    auto& name = *priceRow_->labelName;
    auto& amount = *priceRow_->labelContent;
    amount.setTextColor(palette::greyText);
    // A hiring order shows the customer's expected price instead of an amount. The label is
    // widened to the row width less two name widths plus 40, and the panels keep their built
    // frames.
    if (layout_.hiring) {
        name.setText("心理价位:");
        amount.setText(text(OrderDetail::expectedPrice, order));
        Rect frame = amount.frame();
        frame.size.width = priceRow_->frame().width() - 2 * TRVNGrabView::nameWidth() + widening;
        amount.setFrame(frame);
        return;
    }
    name.setText("金额:");
    Rect nameFrame = name.frame();
    // The "金额:" name is narrowed to 30 scaled points, and the amount starts right where the name
    // ends.
    nameFrame.size.width = scaled(30);
    name.setFrame(nameFrame);
    Rect amountFrame = amount.frame();
    amountFrame.origin.x = nameFrame.maxX();
    amount.setFrame(amountFrame);

    // A quotable order at status 1 shows "待报价" and unhides the price entry. Any other status shows
    // the order price with a ¥ sign, and non-quotable types never built the entry.
    const bool asking = layout_.quotable && status == 1;
    amount.setText(asking ? "待报价" : money(TRVNOrder::doubleValue(order.orderPrice())));
    if (layout_.quotable) {
        for (const auto& entry :
             std::initializer_list<std::shared_ptr<View>>{separator_, priceField_, confirmButton_}) {
            entry->setHidden(!asking);
        }
    }
    Rect panel = statusPanel_->frame();
    // For example, a 95-point layout is 95 tall when not asking and 95 plus priceEntryHeight when
    // asking. The details panel then follows 10 points below.
    panel.size.height = layout_.statusHeight + (asking ? priceEntryHeight : 0);
    statusPanel_->setFrame(panel);
    Rect details = detailsPanel_->frame();
    details.origin.y = panel.maxY() + 10;
    detailsPanel_->setFrame(details);
}

void TRVNServiceCell::fillRows(const TRVNOrder& order) {
    bool aboveAddress = true;
    // bottom starts at 30, so the first visible row lands at 40.
    double bottom = firstRowTop - rowGap;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const Row& spec = layout_.rows[i];
        auto& row = *rows_[i];
        const std::string shown = spec.content == Content::Address  ? TRVNOrder::text(order.orderAddress())
                                  : spec.content == Content::Remark ? TRVNOrder::text(order.orderBeizhu())
                                                                    : text(spec.detail, order);
        const bool sized = spec.content == Content::Address || spec.content == Content::Remark;
        // This turns false at the address row and stays false, so only hiring rows above the
        // address get the 40-point widening.
        aboveAddress = aboveAddress && spec.content != Content::Address;
        // An empty remark is hidden and does not advance bottom, which leaves no gap where it
        // would have been.
        if (spec.content == Content::Remark && shown.empty()) {
            row.setHidden(true);
            continue;
        }
        row.setHidden(false);
        row.labelContent->setText(shown);
        row.labelContent->setTextColor(palette::greyText);
        row.setFrame({row.frame().x(), bottom + rowGap, row.frame().width(), rowHeight});
        if (sized) {
            // No remark shows beside an address or a remark: it wraps across the whole row.
            row.fitContent();
        } else {
            Rect label = row.labelContent->frame();
            label.size.height = rowHeight;
            // Single-line rows are clipped to 20 points and to the row width less two name widths.
            label.size.width = row.frame().width() - 2 * TRVNGrabView::nameWidth() +
                               (layout_.hiring && aboveAddress ? widening : 0);
            row.labelContent->setFrame(label);
        }
        bottom = row.frame().maxY();
    }
    Rect details = detailsPanel_->frame();
    // The panel ends 10 below the last visible row. Three single-line rows at 40, 70 and 100 end
    // at 120, giving a height of 130.
    details.size.height = bottom + rowGap;
    detailsPanel_->setFrame(details);
}

std::string TRVNServiceCell::text(OrderDetail detail, const TRVNOrder& order) {
    const auto field = [&](OrderDetail which) {
        return TRVNOrder::text(TRVNServiceType::detail(order, which));
    };
    // The value is read as seconds for every detail, but only the three time cases use it.
    const auto seconds = static_cast<double>(TRVNOrder::integerValue(TRVNServiceType::detail(order, detail)));
    switch (detail) {
    case OrderDetail::appointmentTime:
    case OrderDetail::interviewTime:
        return TRVNTool::timeToString(seconds);
    case OrderDetail::dueDate:
        return TRVNTool::timeToString(seconds, "yyyy-MM-dd");
    case OrderDetail::bookedHours:
        return field(detail) + "小时";
    case OrderDetail::babyInfo1:
        // Baby information is two order fields joined by a comma.
        return field(OrderDetail::babyInfo1) + "," + field(OrderDetail::babyInfo2);
    default:
        return field(detail);
    }
}

// A price must be ASCII digits and dots, pass isFloat, be above zero, and still be showable once
// the tip is added. With a tip of 3, "12.5" is checked as 15.5. "-1" and "1,5" fail the ASCII
// test.
bool TRVNServiceCell::isPrice(const std::string& text, double tip) {
    // The pattern's digits are any script's; the server reads ASCII only.
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
    if (!ascii || !isFloat(text)) {
        return false;
    }
    const double price = platform::Number::parse(text);
    return price > 0 && TRVNOrder::isShowableAmount(price + tip);
}

void TRVNServiceCell::btnClick(platform::Button& sender) {
    if (sender.tag() != confirmTag || !priceField_) {
        return;
    }
    priceField_->resignFirstResponder();
    // The text is stored because the confirmation alert's callback needs it after this method
    // returns.
    strMoney_ = priceField_->text();
    if (!isPrice(strMoney_, tip_)) {
        // This alert has no delegate, so dismissing it triggers nothing.
        platform::AlertView::make("温馨提示", "请输入正确的价格", {}, "确定")->show();
        return;
    }
    // "取消" is button 0 and "确定" is button 1. The tag lets clickedButtonAtIndex ignore every other
    // alert.
    auto alert = platform::AlertView::make(
        "温馨提示", layout_.confirmMessage,
        std::dynamic_pointer_cast<platform::AlertViewDelegate>(shared_from_this()), "取消", {"确定"});
    alert->setTag(confirmAlertTag);
    alert->show();
}

void TRVNServiceCell::clickedButtonAtIndex(platform::AlertView& alertView, int buttonIndex) {
    // Only "确定" on the confirmation alert passes the stored price on, and nothing happens while
    // orderBlock is empty.
    if (alertView.tag() == confirmAlertTag && buttonIndex == 1 && orderBlock) {
        auto block = orderBlock;
        block(strMoney_);
    }
}

bool TRVNServiceCell::textFieldShouldReturn(platform::TextField& textField) {
    // The Done key only dismisses the keyboard. Submitting still needs the confirm button.
    textField.resignFirstResponder();
    return true;
}

// Ends the price's editing; the touch goes no further.
void TRVNServiceCell::touchesEnded(const platform::Touches&) {
    if (priceField_) {
        priceField_->resignFirstResponder();
    }
}
