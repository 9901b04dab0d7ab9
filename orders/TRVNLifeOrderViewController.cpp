/*
 * Lists the worker's orders for one status tab, page by page, with each order as its own
 * grouped-table section. A section has a header with the service name and status, one card row
 * with the type's detail rows and the address, and a footer with the amount, the customer and a
 * call button. loadData posts one page request, and pages_ decides whether a reply is still
 * current before received replaces or extends the lists. mutableArrayOrder_ and mutableArrayDict_
 * are kept index for index, so a selected section hands both to the detail screen. Row heights
 * come from the same cardRows and addressHeight that fillCard lays out with, so the table's
 * heights match the cards.
 */
#include "orders/TRVNLifeOrderViewController.h"

#include "common/KXHttpRequest.h"
#include "common/NSStringVerification.h"
#include "common/Palette.h"
#include "common/RefreshView.h"
#include "common/TRVNMoreDataView.h"
#include "common/TRVNNames.h"
#include "common/TRVNShowView.h"
#include "common/TRVNTool.h"
#include "common/TRVNUserData.h"
#include "common/UIButtonUserInfo.h"
#include "common/UIViewFrameQuick.h"
#include "common/WeakTarget.h"
#include "orders/TRVNGrabView.h"
#include "orders/TRVNOrder.h"
#include "orders/TRVNOrderDetailViewController.h"
#include "orders/TRVNServiceCell.h"
#include "platform/core/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cstdio>

using platform::Color;
using platform::Rect;
using platform::Value;

namespace {

constexpr const char* cellIdentifier = "TRVNLifeOrderCell";
// This is the lowest card-row tag. Each new cell gets one row for every tag up to addressRowTag,
// and fillCard shows only the rows the order's type needs.
constexpr int firstCardRowTag = 23;
// A 20-point detail row plus the 10 points that fillCard leaves below it.
constexpr double cardRowStep = 30;

// A card row above the address: its tag, name and content, and whether it is 40 points wider.
struct CardRow {
    int tag;
    const char* name;
    OrderDetail detail;
    bool wide;
};

// Rows on one card never share a tag, but types reuse tags: tag 24 holds the time for types 1 to 4
// and the second row for types 5 to 7.
const CardRow timeRow{24, "预约时间:", OrderDetail::appointmentTime, true};
const CardRow expectedPriceRow{23, "心里价位:", OrderDetail::expectedPrice, false};
const CardRow liveInRow{25, "是否住家:", OrderDetail::liveIn, true};

// The rows above the address, by service type; other types show the address alone.
const std::vector<CardRow>& cardRows(long long type) {
    // Indexed by service type; index 0 is the empty list used for every type outside 1 to 7.
    static const std::vector<std::vector<CardRow>> byType = {
        {},
        {timeRow, {25, "预约时长:", OrderDetail::bookedHours, false}},
        {timeRow},
        {timeRow},
        {timeRow},
        {expectedPriceRow, {24, "房屋面积:", OrderDetail::houseArea, true}, liveInRow},
        {expectedPriceRow, {24, "宝宝信息:", OrderDetail::babyInfo1, true}, liveInRow},
        {expectedPriceRow, {24, "预产时间:", OrderDetail::dueDate, true}, liveInRow},
    };
    // Example: type 3 gives only the time row, while type 0 or 9 gives the empty list, so that
    // card shows the address alone.
    return byType[type >= 1 && type <= 7 ? static_cast<std::size_t>(type) : 0];
}

// The status filter of each tab, 1 to 4.
const char* const statusByTab[] = {"", "2", "3", "4"};

platform::Font scaledFont(double points) {
    return platform::Font::systemFont(points * platform::Screen::layoutScale());
}

// The address row's remark stays blank, so the address wraps across the whole row.
double addressHeight(const TRVNOrder& order) {
    // The card is 20 points narrower than the screen and its rows are 20 narrower than the card,
    // so this measures at the row width, screenWidth() - 40.
    return TRVNGrabView::contentHeight(TRVNOrder::text(order.orderAddress()),
                                       TRVNGrabView::contentWidth(screenWidth() - 40, false));
}

bool isHiring(const TRVNOrder& order) {
    // Types 5 to 7 have footers without the amount row and its line.
    const long long type = TRVNOrder::integerValue(order.orderTypes());
    return type >= 5 && type <= 7;
}

std::shared_ptr<platform::View> hairline(Rect frame) {
    auto view = platform::View::make(frame);
    view->setBackgroundColor(palette::hairline);
    return view;
}

} // namespace

// A tab outside 1 to 4 still sets intCurrent_ but keeps the previous status filter. The reload
// runs only once viewDidLoad has made refreshView_; before that, the tab just records the filter
// for the first load.
void TRVNLifeOrderViewController::setIntType(long tab) {
    if (tab >= 1 && tab <= 4) {
        // Example: tab 1 maps to the empty filter, which loadData leaves out of the request, and
        // tab 3 posts status "3".
        strStatus = statusByTab[tab - 1];
        if (refreshView_) {
            // A detail changed one of the orders shown: the row shows it whether or not the
            // reload answers.
            tableViewOrder_->reloadData();
            refreshView_->loadDataRefresh();
        }
    }
    intCurrent_ = tab;
}

void TRVNLifeOrderViewController::refreshDataUI() {
    if (refreshView_) {
        refreshView_->loadDataRefresh();
    }
}

void TRVNLifeOrderViewController::clearOrders() {
    pages_.drop();
    pages_.restart();
    // Both lists are emptied together, so section indices and the dictionaries stay aligned.
    mutableArrayOrder_.clear();
    mutableArrayDict_.clear();
    if (tableViewOrder_) {
        tableViewOrder_->reloadData();
    }
}

void TRVNLifeOrderViewController::viewDidLoad() {
    TRVNBaseViewController::viewDidLoad();
    mutableArrayOrder_.clear();
    mutableArrayDict_.clear();
    buildTable();
    TRVNTool::writeData(Value(), archive::garments);

    // The handlers capture a weak pointer, so the views that hold them do not keep this controller
    // alive.
    std::weak_ptr<TRVNLifeOrderViewController> weak = sharedAs<TRVNLifeOrderViewController>();
    refreshView_ = RefreshView::make();
    refreshView_->addWithScrollView(tableViewOrder_, [weak] {
        if (auto self = weak.lock()) {
            // A pull restarts paging, and a reply for page 0 replaces both lists instead of
            // appending to them.
            self->pages_.restart();
            self->loadData();
        }
    });
    refreshView_->loadDataRefresh();

    moreDataView_ = TRVNMoreDataView::make();
    moreDataView_->addMoreDataView(tableViewOrder_, [weak] {
        if (auto self = weak.lock()) {
            // Reaching the bottom asks for the next page, whose orders received appends.
            self->pages_.advance();
            self->loadData();
        }
    });
}

// The rows are drawn from the orders this page holds, which a detail pushed from it changes.
void TRVNLifeOrderViewController::viewWillAppear(bool animated) {
    TRVNBaseViewController::viewWillAppear(animated);
    tableViewOrder_->reloadData();
}

void TRVNLifeOrderViewController::buildTable() {
    const Rect screen = platform::Screen::main().bounds();
    tableViewOrder_ = platform::TableView::make({0, 0, screen.width(), screen.height() - 64 - 50 - 40},
                                                platform::TableViewStyle::Grouped);
    tableViewOrder_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    tableViewOrder_->setTag(RefreshView::scrollViewTag);
    tableViewOrder_->setDataSource(sharedAs<platform::TableViewDataSource>());
    tableViewOrder_->setDelegate(sharedAs<platform::TableViewDelegate>());
    view()->addSubview(tableViewOrder_);
}

void TRVNLifeOrderViewController::loadData() {
    const auto& user = TRVNUserData::sharedUserData();
    // Nobody's orders to ask for: the id and password in memory are the last worker's.
    if (!user.isLoggedIn()) {
        // Ending here stops the refresh and more-data spinners that this load started.
        pages_.notAsked();
        ended();
        return;
    }
    const Value location = TRVNTool::someObjectForKey(defaultsKey::location);
    auto request = KXHttpRequest::initWithURLString(setHOST(api::workerOrderList));
    request->setPostValue(user.strWorkId, "workerid");
    // The request carries a digest of the stored password, not the password itself.
    request->setPostValue(passwordDigest(user.strWorkPassword), "password");
    request->setPostValue(std::string("1"), "type");
    request->setPostValue(std::to_string(pages_.page()), "page");
    request->setPostValue(platform::textForKey(location, "long"), "lng");
    request->setPostValue(platform::textForKey(location, "lat"), "lat");
    if (!strStatus.empty()) {
        request->setPostValue(strStatus, "status");
    }
    // Neither the password nor where the worker is goes into the log.
    platform::log("员工id是" + user.strWorkId + " 页码是" + std::to_string(pages_.page()) + " 类型状态是" +
                  strStatus);

    // ask records this request as the current one. Each handler checks current(asked), so a reply
    // overtaken by a newer request changes nothing, though the spinners still end.
    const auto asked = pages_.ask();
    auto self = sharedAs<TRVNLifeOrderViewController>();
    // This is shared by the failure handler, which also shows a toast, and by the third handler.
    // Only the current request marks its page as not shown.
    auto notShown = [self, asked] {
        if (self->pages_.current(asked)) {
            self->pages_.notShown(asked.page);
        }
        self->ended();
    };
    request->startAsynchronous(
        [self, asked](const Value& reply) {
            if (self->pages_.current(asked)) {
                self->received(reply, asked.page);
            }
            self->ended();
        },
        [self, notShown] {
            TRVNShowView::showView(self->view(), std::string("获取数据失败"));
            notShown();
        },
        notShown);
}

void TRVNLifeOrderViewController::received(const Value& reply, long page) {
    // A page that no longer fits the paging state is marked not shown and the lists stay
    // untouched; the caller still ends the spinners.
    if (!pages_.fits(page)) {
        pages_.notShown(page);
        return;
    }
    const bool accepted = replySucceeded(reply);
    // Page 0 empties the lists even when the reply is refused, so a failed refresh leaves no stale
    // orders on screen.
    if (page == 0) {
        mutableArrayOrder_.clear();
        mutableArrayDict_.clear();
    }
    pages_.replied(page, accepted);
    const Value& list = platform::objectForKey(reply, "volist");
    if (accepted && list.is_array()) {
        for (const auto& element : list) {
            // Entries that are not objects are skipped in both lists, keeping them the same
            // length.
            if (!element.is_object()) {
                continue;
            }
            mutableArrayOrder_.push_back(TRVNOrder::orderWithDict(element));
            mutableArrayDict_.push_back(element);
        }
    }
    tableViewOrder_->reloadData();
}

void TRVNLifeOrderViewController::ended() {
    // Both spinners end after every reply, whether it succeeded or not.
    refreshView_->endRefresh();
    moreDataView_->requestEnd();
}

int TRVNLifeOrderViewController::numberOfSections(platform::TableView&) {
    // Each order is one section with one row, so a section index is an index into the order list.
    return static_cast<int>(mutableArrayOrder_.size());
}

int TRVNLifeOrderViewController::numberOfRowsInSection(platform::TableView&, int) {
    return 1;
}

double TRVNLifeOrderViewController::cardHeight(const TRVNOrder& order) {
    const auto rows = cardRows(TRVNOrder::integerValue(order.orderTypes())).size();
    // Example: a type 1 order has 2 rows, so 60 points plus a one-line address of 20 plus 20 gives
    // 100. That matches fillCard's rows at 10, 40 and 70 with 10 points below.
    return static_cast<double>(rows) * cardRowStep + addressHeight(order) + 20;
}

double TRVNLifeOrderViewController::footerHeight(const TRVNOrder& order) {
    // The hiring footer drops the amount row and its line, which makes it 40 points shorter.
    return isHiring(order) ? 50 : 90;
}

double TRVNLifeOrderViewController::heightForRowAtIndexPath(platform::TableView&,
                                                            platform::IndexPath indexPath) {
    // at() throws rather than reading past the list if the table asks for a section the list no
    // longer has.
    return cardHeight(*mutableArrayOrder_.at(static_cast<std::size_t>(indexPath.section)));
}

double TRVNLifeOrderViewController::heightForHeaderInSection(platform::TableView&, int) {
    return headerHeight;
}

double TRVNLifeOrderViewController::heightForFooterInSection(platform::TableView&, int section) {
    return footerHeight(*mutableArrayOrder_.at(static_cast<std::size_t>(section)));
}

std::shared_ptr<platform::TableViewCell>
TRVNLifeOrderViewController::cellForRowAtIndexPath(platform::TableView& tableView,
                                                   platform::IndexPath indexPath) {
    // A reused cell keeps its card and every row; fillCard hides the rows and shows again only
    // those this order needs.
    auto cell = tableView.dequeueReusableCellWithIdentifier(cellIdentifier);
    if (!cell) {
        cell = platform::TableViewCell::make(platform::TableViewCellStyle::Default, cellIdentifier);
        cell->setBackgroundColor(Color::clear());
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        const double width = screenWidth();
        // The 110-point height is only a start; fillCard sets the real height.
        auto card = platform::View::make({10, 0, width - 20, 110});
        card->setTag(cardTag);
        card->setBackgroundColor(Color::white());
        for (int tag = firstCardRowTag; tag <= addressRowTag; ++tag) {
            auto row = TRVNGrabView::make({10, 0, card->frame().width() - 20, 20});
            row->setTag(tag);
            card->addSubview(row);
        }
        cell->addSubview(card);
    }
    fillCard(*cell->viewWithTag(cardTag),
             *mutableArrayOrder_.at(static_cast<std::size_t>(indexPath.section)));
    return cell;
}

void TRVNLifeOrderViewController::fillCard(platform::View& card, const TRVNOrder& order) {
    // The row width minus both name columns; rows marked wide get 40 points more.
    const double defaultWidth = card.frame().width() - 20 - 2 * TRVNGrabView::nameWidth();
    for (int tag = firstCardRowTag; tag <= addressRowTag; ++tag) {
        auto row = std::dynamic_pointer_cast<TRVNGrabView>(card.viewWithTag(tag));
        // Every row is hidden and its name turned black first, so rows left from a previous
        // order's type don't show through.
        row->labelName->setTextColor(Color::black());
        row->setHidden(true);
    }
    double top = 10;
    auto place = [&](int tag, const char* name, const std::string& text, double height, bool wide) {
        auto row = std::dynamic_pointer_cast<TRVNGrabView>(card.viewWithTag(tag));
        row->setHidden(false);
        row->labelName->setText(name);
        row->labelContent->setText(text);
        row->setFrame({row->frame().x(), top, row->frame().width(), height});
        Rect content = row->labelContent->frame();
        content.size = {defaultWidth + (wide ? 40 : 0), height};
        row->labelContent->setFrame(content);
        // top tracks the next free y, 10 points below the row just placed.
        top = row->frame().maxY() + 10;
        return row;
    };
    for (const auto& spec : cardRows(TRVNOrder::integerValue(order.orderTypes()))) {
        place(spec.tag, spec.name, TRVNServiceCell::text(spec.detail, order), 20, spec.wide);
    }
    auto address = place(addressRowTag, "地       址:", TRVNOrder::text(order.orderAddress()),
                         addressHeight(order), false);
    // The remark is shown but never given text, so hasRemark stays false. fitContent then gives
    // the address the whole row width that addressHeight measured with, which keeps the card as
    // tall as cardHeight says.
    address->labelRemarks->setHidden(false);
    address->fitContent();
    Rect frame = card.frame();
    // The card ends 10 points below the address.
    frame.size.height = address->frame().maxY() + 10;
    card.setFrame(frame);
}

std::shared_ptr<platform::View> TRVNLifeOrderViewController::viewForHeaderInSection(platform::TableView&,
                                                                                    int section) {
    const auto& order = *mutableArrayOrder_.at(static_cast<std::size_t>(section));
    const double width = screenWidth();
    auto header = platform::View::make({0, 0, width, headerHeight});
    auto panel = platform::View::make({10, 10, width - 20, 44});
    panel->setBackgroundColor(Color::white());
    header->addSubview(panel);
    const double panelWidth = panel->frame().width();

    auto service = platform::Label::make({10, 0, panelWidth - 105, 44});
    service->setFont(scaledFont(15));
    service->setText(TRVNOrder::text(order.orderTypename()));
    panel->addSubview(service);

    auto status = platform::Label::make({panelWidth - 85, 0, 75, 43.5});
    status->setFont(scaledFont(15));
    status->setTextAlignment(platform::TextAlignment::Right);
    status->setTextColor(palette::themeRed);
    // A status the tool can't name leaves the label empty.
    status->setText(TRVNTool::status(TRVNOrder::integerValue(order.orderStatus())).value_or(""));
    // "交易完成" needs more than 75 points at 414 points wide: it grows to the left.
    TRVNGrabView::fitOneLine(*status, 75);
    // The label is pinned 10 points from the panel's right edge, so a wider status grows toward
    // the service name.
    status->setFrame({panelWidth - 10 - status->frame().width(), 0, status->frame().width(), 43.5});
    panel->addSubview(status);
    panel->addSubview(hairline({10, 43.5, panelWidth - 20, 0.5}));
    return header;
}

std::shared_ptr<platform::View> TRVNLifeOrderViewController::viewForFooterInSection(platform::TableView&,
                                                                                    int section) {
    const auto& order = *mutableArrayOrder_.at(static_cast<std::size_t>(section));
    const bool hiring = isHiring(order);
    const double width = screenWidth();
    const double height = footerHeight(order);
    auto footer = platform::View::make({0, 0, width, height});
    auto panel = platform::View::make({10, 0, width - 20, height});
    panel->setBackgroundColor(Color::white());
    footer->addSubview(panel);
    const double panelWidth = panel->frame().width();

    auto top = hairline({20, 0, panelWidth - 20, 0.5});
    // Hiring footers hide the top line along with the amount.
    top->setHidden(hiring);
    panel->addSubview(top);

    auto amount = TRVNGrabView::make({10, 10.5, panelWidth - 20, 20});
    amount->setTag(amountRowTag);
    amount->labelName->setText("订单金额:");
    amount->labelName->setTextColor(Color::black());
    // Status 1 shows an unsettled label in place of the price.
    amount->labelContent->setText(
        TRVNOrder::integerValue(order.orderStatus()) == 1
            ? "未结算"
            : "￥" + TRVNOrder::amountText(TRVNOrder::doubleValue(order.orderPrice())));
    amount->setHidden(hiring);
    panel->addSubview(amount);

    // With the amount hidden, the middle line moves to the panel's top.
    auto middle = hairline({20, hiring ? 0 : amount->frame().maxY() + 10, panelWidth - 20, 0.5});
    panel->addSubview(middle);

    // The customer row stops 130 points short of the panel's right edge, leaving room for the call
    // button.
    auto customer = TRVNGrabView::make({10, middle->frame().maxY(), panelWidth - 130, 40});
    customer->setTag(customerRowTag);
    auto call = platform::Button::make(platform::ButtonType::Custom,
                                       {panelWidth - 100, customer->frame().y() + 10, 90, 30});
    const auto font = scaledFont(14);
    // The phone number whole (11 digits need more than the 100 points the phone gave it from 375
    // points wide), and the name in what is left before the call button, cut with "…".
    auto& phone = *customer->labelContent;
    phone.setFont(font);
    phone.setText(TRVNOrder::text(order.orderPhone()));
    TRVNGrabView::fitOneLine(phone, 100);
    // The number keeps 5 points from the button, as the name keeps 5 from the number.
    const double nameRoom =
        std::max(0.0, call->frame().x() - 5 - customer->frame().x() - phone.frame().width());
    const std::string name = TRVNOrder::text(order.orderName());
    auto& nameLabel = *customer->labelName;
    nameLabel.setText(name);
    nameLabel.setTextColor(Color::black());
    nameLabel.setFont(font);
    nameLabel.setNumberOfLines(1);
    const double nameWidth =
        TRVNTool::calculationTextSize(name, font, {0, 0}, platform::LineBreakMode::WordWrap).width + 5;
    // A cut name fills its label up to the "…": the 5 points then lie outside it.
    const double nameSpan = std::min(nameWidth, nameRoom);
    // Example: with 140 points of room, a name measuring 60 gets a 65-point label and the phone at
    // 65. A name measuring 200 is cut to a 135-point label, with the phone at 140.
    nameLabel.setFrame({0, 0, nameWidth <= nameRoom ? nameSpan : std::max(0.0, nameSpan - 5), 40});
    phone.setFrame({nameSpan, 0, phone.frame().width(), 40});
    panel->addSubview(customer);

    call->setBackgroundColor(palette::themeRed);
    call->setCornerRadius(5);
    call->setClipsToBounds(true);
    call->setTitle("拨打电话");
    call->setTag(callTag);
    // The button carries its section, so btnClick finds the order without keeping a pointer to it.
    setIndexPathUserInfo(*call, {section, 0});
    // The button holds the controller only weakly.
    addWeakTarget(*call, sharedAs<TRVNLifeOrderViewController>(), &TRVNLifeOrderViewController::btnClick);
    panel->addSubview(call);
    return footer;
}

void TRVNLifeOrderViewController::didSelectRowAtIndexPath(platform::TableView& tableView,
                                                          platform::IndexPath indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    const auto index = static_cast<std::size_t>(indexPath.section);
    // A selection past the current list does nothing.
    if (index >= mutableArrayOrder_.size()) {
        return;
    }
    auto detail = std::make_shared<TRVNOrderDetailViewController>();
    detail->setOrderModel(mutableArrayOrder_[index]);
    detail->setDictArray(mutableArrayDict_[index]);
    // The detail screen receives the current tab number as text.
    detail->setStrType(std::to_string(intCurrent_));
    if (auto navigation = navigationController()) {
        navigation->pushViewController(detail, true);
    }
}

void TRVNLifeOrderViewController::btnClick(platform::Button& sender) {
    if (sender.tag() != callTag) {
        return;
    }
    const auto section = platform::IndexPath::fromValue(indexPathUserInfo(sender)).section;
    // The stored section is checked against the list as it is now, since the list may have changed
    // after the footer was built.
    if (section >= 0 && section < static_cast<int>(mutableArrayOrder_.size())) {
        TRVNTool::callPhone(
            TRVNOrder::text(mutableArrayOrder_[static_cast<std::size_t>(section)]->orderPhone()), view());
    }
}

void TRVNLifeOrderViewController::scrollViewDidScroll(platform::ScrollView&) {
    if (refreshView_) {
        // Forwarding each scroll lets the pull-to-refresh view follow the drag.
        refreshView_->scrollViewDidScroll();
    }
}

void TRVNLifeOrderViewController::scrollViewDidEndDragging(platform::ScrollView&, bool) {
    if (refreshView_) {
        refreshView_->scrollViewDidEndDragging();
    }
}
