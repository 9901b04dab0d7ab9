/*
 * Shows one order's detail as a table of three rows (service, contact, information) over a footer
 * button chosen from the order's type, status and pay type. Every row and the footer read the
 * shared TRVNOrder in orderDetail_, so a change made here also reaches any list holding the same
 * object. Buttons reach btnClick and are told apart by tag. A price quote, a payment or hire
 * confirmation and a garment list are sent to the server. Each success rewrites the order's status
 * or price, reloads the table and posts a notice to the order lists.
 */
#include "orders/TRVNOrderDetailViewController.h"

#include "common/KXHttpRequest.h"
#include "common/LoadingView.h"
#include "common/NSStringVerification.h"
#include "common/Palette.h"
#include "common/TRVNNames.h"
#include "common/TRVNNavBarView.h"
#include "common/TRVNShowView.h"
#include "common/TRVNTool.h"
#include "common/TRVNUserData.h"
#include "common/UIViewFrameQuick.h"
#include "common/WeakTarget.h"
#include "orders/CustomServiceViewController.h"
#include "orders/GarmentCount.h"
#include "orders/TRVNDidSelectClothersViewController.h"
#include "orders/TRVNGrabView.h"
#include "orders/TRVNOrder.h"
#include "orders/TRVNServiceCell.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Number.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

using platform::Color;
using platform::Rect;
using platform::Value;

namespace {

// Tags are looked up with viewWithTag inside one cell, so they only need to differ within that
// cell; firstLineTag marks the contact line in the contact cell and the first text row in the
// information cell.
constexpr int panelTag = 100;
constexpr int headingTag = 101;
constexpr int firstLineTag = 23;
constexpr int secondLineTag = 24;
constexpr const char* dryCleaning = "干洗";

// These values match the "id" entries that viewDidLoad puts in mutableArrayContent_, and
// heightForRowAtIndexPath also reads them as row index plus one, so both must keep this order.
enum RowId { serviceRow = 1, contactRow = 2, informationRow = 3 };

platform::Font font13() {
    return platform::Font::systemFont(13 * platform::Screen::layoutScale());
}

// Types 5, 6 and 7, inclusive, are the orders whose footer is the hired button.
bool isHiring(long long type) {
    return type >= 5 && type <= 7;
}

// A text's share of the first row: its lines (at least one) as the service cell's row wraps
// them, across the whole row past the name, plus the gap under it.
double measuredShare(const std::string& text) {
    return TRVNGrabView::contentHeight(text, TRVNGrabView::contentWidth(screenWidth() - 20, false)) + 10;
}

// fresh is true only when no cell could be reused, telling the caller to build the subviews once;
// a reused cell keeps the subviews it was built with and only gets new text.
std::shared_ptr<platform::TableViewCell> plainCell(platform::TableView& tableView,
                                                   const std::string& identifier, bool& fresh) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    fresh = !cell;
    if (fresh) {
        cell = platform::TableViewCell::make(platform::TableViewCellStyle::Default, identifier);
    }
    return cell;
}

// A grey cell with a white panel of the given height; the 10 points under it separate rows.
std::shared_ptr<platform::View> addPanel(platform::TableViewCell& cell, double height) {
    cell.setBackgroundColor(palette::background);
    cell.setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    auto panel = platform::View::make({0, 0, screenWidth(), height});
    panel->setBackgroundColor(Color::white());
    panel->setTag(panelTag);
    cell.addSubview(panel);
    return panel;
}

// Null when nothing under the cell carries the tag or the tagged view is not a TRVNGrabView.
std::shared_ptr<TRVNGrabView> line(const std::shared_ptr<platform::View>& cell, int tag) {
    return std::dynamic_pointer_cast<TRVNGrabView>(cell->viewWithTag(tag));
}

} // namespace

void TRVNOrderDetailViewController::viewDidLoad() {
    TRVNBaseViewController::viewDidLoad();
    // The order is set before buildLayout creates the table, so no table callback sees it null;
    // with no orderModel every field is absent and the rows show empty text.
    orderDetail_ = orderModel ? orderModel : std::make_shared<TRVNOrder>();
    mutableArrayContent_ = Value::array({{{"id", "1"}}, {{"id", "2"}}, {{"id", "3"}}});
    buildLayout();
    // calTotal runs last because it writes into orderDetail_.
    calTotal();
}

void TRVNOrderDetailViewController::buildLayout() {
    auto root = view();
    root->setBackgroundColor(Color::white());
    auto bar = TRVNNavBarView::make();
    bar->labelTitle->setText("订单详情");
    bar->btnLeft->setTag(backTag);
    addWeakTarget(*bar->btnLeft, sharedAs<TRVNOrderDetailViewController>(),
                  &TRVNOrderDetailViewController::btnClick);
    root->addSubview(bar);

    const Rect screen = platform::Screen::main().bounds();
    tableViewOrder_ = platform::TableView::make(
        {0, bar->frame().maxY(), screen.width(), screen.height() - 64}, platform::TableViewStyle::Grouped);
    tableViewOrder_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    tableViewOrder_->setBackgroundColor(Color::clear());
    tableViewOrder_->setTag(250000);
    tableViewOrder_->setDataSource(sharedAs<platform::TableViewDataSource>());
    tableViewOrder_->setDelegate(sharedAs<platform::TableViewDelegate>());
    root->addSubview(tableViewOrder_);
}

// The order's garment count; nothing shows it.
void TRVNOrderDetailViewController::calTotal() {
    // Counts garments category by category: each entry of dictArray's "ganxitype" array holds its
    // garments under "types", and each garment's count is added through GarmentCount::add; a
    // category without a "types" array is skipped.
    long long total = 0;
    const Value& categories = platform::objectForKey(dictArray, "ganxitype");
    if (categories.is_array()) {
        for (const auto& category : categories) {
            const Value& garments = platform::objectForKey(category, "types");
            if (!garments.is_array()) {
                continue;
            }
            for (const auto& garment : garments) {
                total = GarmentCount::add(total, GarmentCount::of(garment));
            }
        }
    }
    // A total below 1 is written as "0"; garments counting 2 and 5 write "7". This replaces the
    // text the order took from the reply's "status" key for the same field.
    orderDetail_->setOrderStrTotal(total < 1 ? "0" : std::to_string(total));
}

int TRVNOrderDetailViewController::numberOfRowsInSection(platform::TableView&, int) {
    return static_cast<int>(mutableArrayContent_.size());
}

std::shared_ptr<platform::TableViewCell>
TRVNOrderDetailViewController::cellForRowAtIndexPath(platform::TableView& tableView,
                                                     platform::IndexPath indexPath) {
    // The row's kind comes from its "id" entry, not its position; any id other than 1 or 2 gets
    // the information cell.
    const auto kind = platform::integerValue(
        platform::objectForKey(mutableArrayContent_.at(static_cast<std::size_t>(indexPath.row)), "id"));
    switch (kind) {
    case serviceRow:
        return serviceCell(tableView, indexPath);
    case contactRow:
        return contactCell(tableView);
    default:
        return informationCell(tableView);
    }
}

std::shared_ptr<platform::TableViewCell>
TRVNOrderDetailViewController::serviceCell(platform::TableView& tableView, platform::IndexPath indexPath) {
    // A type with no service layout gets a bare default cell with nothing filled in.
    const auto* layout = TRVNServiceCell::layoutFor(TRVNOrder::integerValue(orderDetail_->orderTypes()));
    if (!layout) {
        bool fresh = false;
        return plainCell(tableView, "TRVNOrderDetailViewController1", fresh);
    }
    auto cell = std::dynamic_pointer_cast<TRVNServiceCell>(
        tableView.dequeueReusableCellWithIdentifier(layout->reuseIdentifier));
    if (!cell) {
        cell = TRVNServiceCell::make(*layout);
    }
    // The cell is refilled on every call, reused or new, from the same shared order.
    cell->refreshView(orderDetail_, indexPath);
    if (layout->quotable) {
        // The block holds the screen only weakly, so a quote sent from the cell after the screen
        // is gone is dropped.
        std::weak_ptr<TRVNOrderDetailViewController> weak = sharedAs<TRVNOrderDetailViewController>();
        cell->setOrderBlock([weak](const std::string& price) {
            if (auto self = weak.lock()) {
                self->loadDataSurePrice(price);
            }
        });
    }
    return cell;
}

std::shared_ptr<platform::TableViewCell>
TRVNOrderDetailViewController::contactCell(platform::TableView& tableView) {
    bool fresh = false;
    auto cell = plainCell(tableView, "TRVNOrderDetailViewController2", fresh);
    const double width = screenWidth();
    if (fresh) {
        // Built once per new cell: a 70-point panel in the 80-point row, the contact line, and a
        // 42-point call button at the right edge that reaches btnClick as callTag.
        auto panel = addPanel(*cell, 70);
        auto contact = TRVNGrabView::make({10, 25, width - 20, 20});
        contact->setTag(firstLineTag);
        panel->addSubview(contact);
        auto call = platform::Button::make(platform::ButtonType::Custom, {width - 52, 14, 42, 42});
        call->setImage(platform::Image::named("QD_Contact@2x"));
        call->setTag(callTag);
        addWeakTarget(*call, sharedAs<TRVNOrderDetailViewController>(),
                      &TRVNOrderDetailViewController::btnClick);
        panel->addSubview(call);
    }
    auto contact = line(cell, firstLineTag);
    const std::string name = TRVNOrder::text(orderDetail_->orderName());
    auto& nameLabel = *contact->labelName;
    nameLabel.setText(name);
    nameLabel.setTextColor(Color::black());
    nameLabel.setFont(font13());
    Rect nameFrame = nameLabel.frame();
    // The name label is sized to its text, measured within 120 by 20 points, plus 10 points; the
    // phone label starts at its end. A name measuring 46 points gives a 56-point label, and the
    // phone starts 56 points past the name's left edge.
    nameFrame.size.width =
        TRVNTool::calculationTextSize(name, font13(), {120, 20}, platform::LineBreakMode::CharacterWrap)
            .width +
        10;
    nameLabel.setFrame(nameFrame);
    auto& phone = *contact->labelContent;
    phone.setFont(font13());
    phone.setFrame({nameFrame.maxX(), phone.frame().y(), 100, phone.frame().height()});
    phone.setText(TRVNOrder::text(orderDetail_->orderPhone()));
    TRVNGrabView::fitOneLine(phone, 100);
    return cell;
}

std::shared_ptr<platform::TableViewCell>
TRVNOrderDetailViewController::informationCell(platform::TableView& tableView) {
    bool fresh = false;
    auto cell = plainCell(tableView, "TRVNOrderDetailViewController3", fresh);
    const double width = screenWidth();
    if (fresh) {
        // A new cell gets a 100-point panel in the 110-point row with a heading and two text rows,
        // each 10 points under the view above: the heading ends at 30, so the rows sit at 40 and
        // 70.
        auto panel = addPanel(*cell, 100);
        auto heading = platform::Label::make({10, 10, width, 20});
        heading->setFont(font13());
        heading->setTag(headingTag);
        panel->addSubview(heading);
        double top = heading->frame().maxY();
        for (int tag : {firstLineTag, secondLineTag}) {
            auto row = TRVNGrabView::make({10, top + 10, width - 20, 20});
            row->setTag(tag);
            panel->addSubview(row);
            top = row->frame().maxY();
        }
    }
    std::dynamic_pointer_cast<platform::Label>(cell->viewWithTag(headingTag))->setText("订单信息");
    // The creation time is read as a whole number; an absent or non-numeric value is read as 0.
    const double placed = static_cast<double>(TRVNOrder::integerValue(orderDetail_->orderCreatetime()));
    // Each text row is paired with the tag it was built under, so reused cells are refilled in
    // place.
    const std::pair<int, std::pair<const char*, std::string>> lines[] = {
        {firstLineTag, {"订单编号:", TRVNOrder::text(orderDetail_->orderPid())}},
        {secondLineTag, {"下单时间:", TRVNTool::timeToString(placed, "yyyy-MM-dd HH:mm:ss")}},
    };
    for (const auto& [tag, texts] : lines) {
        auto row = line(cell, tag);
        row->labelName->setText(texts.first);
        row->labelContent->setText(texts.second);
        row->labelContent->setTextColor(palette::greyText);
    }
    return cell;
}

// Must add up to what the service cell draws: the address's share, the remark's share or 10 points
// without a remark, the layout's extra height, and the price entry's height only while a quotable
// order is at status 1. After a good quote the status is 2 and the next reload drops the price
// entry. A type with no layout gets 110 points.
double TRVNOrderDetailViewController::serviceRowHeight(const TRVNOrder& order) {
    const auto* layout = TRVNServiceCell::layoutFor(TRVNOrder::integerValue(order.orderTypes()));
    if (!layout) {
        return 110;
    }
    const std::string remark = TRVNOrder::text(order.orderBeizhu());
    const double asking = layout->quotable && TRVNOrder::integerValue(order.orderStatus()) == 1
                              ? TRVNServiceCell::priceEntryHeight
                              : 0;
    return measuredShare(TRVNOrder::text(order.orderAddress())) +
           (remark.empty() ? 10 : measuredShare(remark)) + layout->detailExtra + asking;
}

double TRVNOrderDetailViewController::heightForRowAtIndexPath(platform::TableView&,
                                                              platform::IndexPath indexPath) {
    // Picks by position, taking row 0 as serviceRow; this agrees with cellForRowAtIndexPath only
    // while mutableArrayContent_ holds ids 1, 2, 3 in order. The 80 and 110 leave 10 points under
    // the 70- and 100-point panels.
    switch (indexPath.row + 1) {
    case serviceRow:
        return serviceRowHeight(*orderDetail_);
    case contactRow:
        return 80;
    default:
        return 110;
    }
}

double TRVNOrderDetailViewController::heightForHeaderInSection(platform::TableView&, int) {
    return noFooterHeight;
}

double TRVNOrderDetailViewController::heightForFooterInSection(platform::TableView&, int) {
    // Full height goes to hiring types at status 1, other types at status 2, and a dry-cleaning
    // order at status 1; every other case gets noFooterHeight. A type 6 order at status 2 gets
    // noFooterHeight although viewForFooterInSection still builds its hired button.
    const long long type = TRVNOrder::integerValue(orderDetail_->orderTypes());
    const long long status = TRVNOrder::integerValue(orderDetail_->orderStatus());
    const bool dryAwaiting = TRVNOrder::text(orderDetail_->orderTypename()) == dryCleaning && status == 1;
    const bool shown = isHiring(type) ? status == 1 : (status == 2 || dryAwaiting);
    return shown ? footerHeight : noFooterHeight;
}

std::shared_ptr<platform::View> TRVNOrderDetailViewController::viewForFooterInSection(platform::TableView&,
                                                                                      int) {
    const double width = screenWidth();
    auto footer = platform::View::make({0, 0, width, footerHeight});
    footer->setBackgroundColor(palette::background);
    // With clipping on, the button shows only as far as the footer's height reaches.
    footer->setClipsToBounds(true);
    auto button = platform::Button::make(platform::ButtonType::Custom, {10, 10, width - 20, 44});
    button->setCornerRadius(5);
    button->setBackgroundColor(palette::themeRed);
    addWeakTarget(*button, sharedAs<TRVNOrderDetailViewController>(),
                  &TRVNOrderDetailViewController::btnClick);
    footer->addSubview(button);

    // The cases are tried in this order, so a hiring type gets the hired button whatever its
    // status or pay type, and the cash button goes only to other orders with pay type 3.
    const long long type = TRVNOrder::integerValue(orderDetail_->orderTypes());
    const long long status = TRVNOrder::integerValue(orderDetail_->orderStatus());
    if (isHiring(type)) {
        button->setTitle("我已被录用");
        button->setTag(hiredTag);
    } else if (TRVNOrder::text(orderDetail_->orderTypename()) == dryCleaning && status == 1) {
        // The place of the garment list's send button.
        button->setBackgroundColor(Color::clear());
        button->setHidden(true);
        button->setTag(garmentsTag);
    } else if (TRVNOrder::integerValue(orderDetail_->orderPayType()) == 3) {
        button->setTitle("确认现金收款");
        button->setTag(cashTag);
    } else {
        button->setHidden(true);
    }
    return footer;
}

void TRVNOrderDetailViewController::btnClick(platform::Button& sender) {
    switch (sender.tag()) {
    case backTag:
        // Leaving writes a null value to the garments archive and drops the order's garment array;
        // the order is shared, so the list's order loses the array too.
        TRVNTool::writeData(Value(), archive::garments);
        orderDetail_->setOrderArray(Value());
        if (auto navigation = navigationController()) {
            navigation->popViewController(true);
        }
        break;
    case callTag:
        TRVNTool::callPhone(TRVNOrder::text(orderDetail_->orderPhone()), view());
        break;
    case cashTag:
        // The cash and hire confirmations share one alert tag, so confirming either sends the same
        // request in loadDataUserSurePay.
        confirm("温馨提示", "确认用户已付款?");
        break;
    case hiredTag:
        confirm("", "确认已被顾客录用?");
        break;
    case garmentsTag:
        // Only once the picker has priced the order.
        if (TRVNOrder::doubleValue(orderDetail_->orderPrice()) != 0) {
            loadDataOrderSure();
        }
        break;
    default:
        break;
    }
}

// Button 0 is the cancel button and button 1 the confirm button; clickedButtonAtIndex acts only on
// button 1 of this alert.
void TRVNOrderDetailViewController::confirm(const char* title, const char* message) {
    auto alert =
        platform::AlertView::make(title, message, sharedAs<platform::AlertViewDelegate>(), "取消", {"确定"});
    alert->setTag(confirmAlertTag);
    alert->show();
}

void TRVNOrderDetailViewController::clickedButtonAtIndex(platform::AlertView& alertView, int buttonIndex) {
    if (alertView.tag() == confirmAlertTag && buttonIndex == 1) {
        loadDataUserSurePay();
    }
}

// Turns every label directly under the alert's panel black; an alert without a panel is left as it
// is.
void TRVNOrderDetailViewController::willPresentAlertView(platform::AlertView& alertView) {
    if (!alertView.panel()) {
        return;
    }
    for (const auto& subview : alertView.panel()->subviews()) {
        if (auto label = std::dynamic_pointer_cast<platform::Label>(subview)) {
            label->setTextColor(Color::black());
        }
    }
}

// Called only after a successful reply, so observers of notice::lifeOrder hear of changes the
// server has accepted.
void TRVNOrderDetailViewController::tellTheList() {
    platform::NotificationCenter::defaultCenter().post(notice::lifeOrder,
                                                       Value{{notice::strTypeKey, strType}});
}

// On success the price becomes the quote plus the tip (a quote of "30" and a tip of "5.5" store
// "35.50") and the status becomes "2", which also removes the price entry from the service row's
// height.
void TRVNOrderDetailViewController::loadDataSurePrice(const std::string& price) {
    const auto& user = TRVNUserData::sharedUserData();
    auto request = KXHttpRequest::initWithURLString(setHOST(api::setOrderPrice));
    request->setPostValue(user.strWorkId, "workerid");
    request->setPostValue(orderDetail_->orderId(), "orderid");
    request->setPostValue(price, "price");
    LoadingView::showWithView(view());

    // The reply may keep the screen alive until it arrives; it changes the shared order even
    // after the screen has gone, and never moves the navigation.
    auto self = sharedAs<TRVNOrderDetailViewController>();
    // The two other callbacks only hide the loading view; the reply callback hides it itself after
    // either branch.
    auto release = [self] { LoadingView::hideForView(self->view()); };
    request->startAsynchronous(
        [self, price](const Value& reply) {
            if (!replySucceeded(reply)) {
                // A failed reply shows the server's "msg" text over the screen and leaves the
                // order unchanged.
                TRVNShowView::showView(self->view(), platform::textForKey(reply, "msg"));
            } else {
                const double total =
                    platform::Number::parse(price) + TRVNOrder::doubleValue(self->orderDetail_->orderTip());
                self->orderDetail_->setOrderPrice(TRVNOrder::amountText(total));
                self->orderDetail_->setOrderStatus(std::string("2"));
                self->tableViewOrder_->reloadData();
                self->tellTheList();
            }
            LoadingView::hideForView(self->view());
        },
        release, release);
}

// Marks the order paid: the worker id, the password's digest and the order id go out, and success
// moves the status to "3".
void TRVNOrderDetailViewController::loadDataUserSurePay() {
    const auto& user = TRVNUserData::sharedUserData();
    auto request = KXHttpRequest::initWithURLString(setHOST(api::setOrderIsPay));
    request->setPostValue(user.strWorkId, "workerid");
    request->setPostValue(passwordDigest(user.strWorkPassword), "password");
    request->setPostValue(orderDetail_->orderId(), "orderid");
    startAlerting(request, [](TRVNOrderDetailViewController& self) {
        self.orderDetail_->setOrderStatus(std::string("3"));
        self.tellTheList();
    });
}

// A failed reply shows the server's "msg" in an alert with one button. A good reply runs succeeded
// on the screen. Either way the table reloads and the loading view is hidden.
void TRVNOrderDetailViewController::startAlerting(
    const std::shared_ptr<KXHttpRequest>& request,
    std::function<void(TRVNOrderDetailViewController&)> succeeded) {
    LoadingView::showWithView(view());
    // The reply may keep the screen alive until it arrives.
    auto self = sharedAs<TRVNOrderDetailViewController>();
    auto release = [self] { LoadingView::hideForView(self->view()); };
    request->startAsynchronous(
        [self, succeeded = std::move(succeeded)](const Value& reply) {
            if (!replySucceeded(reply)) {
                platform::AlertView::make("温馨提示", platform::textForKey(reply, "msg"), {}, "确定")->show();
            } else {
                succeeded(*self);
            }
            self->tableViewOrder_->reloadData();
            LoadingView::hideForView(self->view());
        },
        release, release);
}

// Only status 1 can still choose garments: any other status opens the read-only list of dictArray,
// and status 1 opens the picker for this order id. Nothing happens outside a navigation
// controller.
void TRVNOrderDetailViewController::selectClother() {
    auto navigation = navigationController();
    if (!navigation) {
        return;
    }
    if (TRVNOrder::integerValue(orderDetail_->orderStatus()) != 1) {
        auto chosen = std::make_shared<TRVNDidSelectClothersViewController>();
        chosen->dictionaryArray = dictArray;
        navigation->pushViewController(chosen, true);
        return;
    }
    auto picker = std::make_shared<CustomServiceViewController>();
    picker->strOrderId = TRVNOrder::text(orderDetail_->orderId());
    std::weak_ptr<TRVNOrderDetailViewController> weakSelf = sharedAs<TRVNOrderDetailViewController>();
    // The picker holds this screen only weakly, so a choice returned after the screen is gone is
    // dropped.
    picker->selectBlock = [weakSelf](const Value& result) {
        if (auto self = weakSelf.lock()) {
            self->clothersChosen(result);
        }
    };
    navigation->pushViewController(picker, true);
}

// The garments' amount plus the tip is the order's price, as a quote's is.
void TRVNOrderDetailViewController::clothersChosen(const Value& result) {
    // A garment total of 48 and a tip of 2 store "50.00", a nonzero price, which lets the garments
    // button go on to send the list.
    orderDetail_->setOrderArray(platform::objectForKey(result, "array"));
    const double total = platform::doubleValue(platform::objectForKey(result, "total")) +
                         TRVNOrder::doubleValue(orderDetail_->orderTip());
    orderDetail_->setOrderPrice(TRVNOrder::amountText(total));
    tableViewOrder_->reloadData();
}

void TRVNOrderDetailViewController::loadDataOrderSure() {
    const std::string orderId = TRVNOrder::text(orderDetail_->orderId());
    auto request = KXHttpRequest::initWithURLString(setHOST(api::setOrderPrice2));
    request->setPostValue(TRVNUserData::sharedUserData().strWorkId, "workerid");
    request->setPostValue(CustomServiceViewController::chosenGarments(orderId).dump(), "typelist");
    request->setPostValue(orderDetail_->orderId(), "orderid");
    request->setPostValue(strOtherDry_, "yifubeizhu");
    // The screen closes only while it is still the one shown.
    startAlerting(request, [](TRVNOrderDetailViewController& self) {
        // The picker's selection is cleared only after a good reply, so a failed send keeps it for
        // another try.
        CustomServiceViewController::clearSelection();
        self.orderDetail_->setOrderStatus(std::string("2"));
        self.tellTheList();
        auto navigation = self.navigationController();
        // A late reply therefore never pops a screen the user has since moved on to.
        if (navigation && navigation->topViewController().get() == &self) {
            navigation->popViewController(true);
        }
    });
}
