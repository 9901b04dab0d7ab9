#include "orders/TRVNGrabSingleViewController.h"

#include "common/KXHttpRequest.h"
#include "common/LoadingView.h"
#include "common/NSStringVerification.h"
#include "common/Palette.h"
#include "common/RefreshView.h"
#include "common/TRVNMoreDataView.h"
#include "common/TRVNNames.h"
#include "common/TRVNNavBarView.h"
#include "common/TRVNShowView.h"
#include "common/TRVNTool.h"
#include "common/TRVNUserData.h"
#include "common/UIButtonUserInfo.h"
#include "common/UIViewFrameQuick.h"
#include "common/WeakTarget.h"
#include "orders/TRVNGrabOrderCell.h"
#include "orders/TRVNGrabSignShowView.h"
#include "orders/TRVNGrabSignSuccessViewController.h"
#include "orders/TRVNNoOrder.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>

using platform::Color;
using platform::Value;

namespace {

std::shared_ptr<KXHttpRequest> request(const char* path) {
    auto made = KXHttpRequest::initWithURLString(setHOST(path));
    made->setPostValue(TRVNUserData::sharedUserData().strWorkId, "workerid");
    return made;
}

// The stored position goes as "lng" and "lat"; without one both are empty.
void addPosition(KXHttpRequest& request) {
    const Value position = TRVNTool::someObjectForKey(defaultsKey::location);
    request.setPostValue(platform::textForKey(position, "long"), "lng");
    request.setPostValue(platform::textForKey(position, "lat"), "lat");
}
} // namespace

TRVNGrabSingleViewController::~TRVNGrabSingleViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(observer_);
    platform::NotificationCenter::defaultCenter().removeObserver(logoutObserver_);
}

void TRVNGrabSingleViewController::viewDidLoad() {
    TRVNBaseViewController::viewDidLoad();
    heldSession_ = TRVNUserData::session();
    buildNavBar();
    buildList();
    std::weak_ptr<TRVNGrabSingleViewController> weak = sharedAs<TRVNGrabSingleViewController>();
    observer_ = platform::NotificationCenter::defaultCenter().addObserver(
        notice::grabSingle, [weak](const platform::Notification& note) {
            if (auto self = weak.lock())
                self->TRVNGrabSingleViewControllerNotice(note);
        });
    logoutObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        notice::viewControllerWillChange, [weak](const platform::Notification& note) {
            auto self = weak.lock();
            if (self && platform::textForKey(note.object, notice::nameKey) == notice::logout)
                self->loggedOut();
        });
    const auto table = orderTableView_->frame();
    noOrder_ = TRVNNoOrder::make({table.x(), navBar_->frame().maxY(), table.width(), table.height()});
    view()->addSubview(noOrder_);
    getWorkOpen();
}

void TRVNGrabSingleViewController::buildNavBar() {
    navBar_ = TRVNNavBarView::make();
    navBar_->labelTitle->setText("Pelorin");
    auto self = sharedAs<TRVNGrabSingleViewController>();
    auto& duty = *navBar_->btnLeft;
    duty.setImage(nullptr);
    addWeakTarget(duty, self, &TRVNGrabSingleViewController::btnClick);
    duty.setTag(switchTag);
    duty.setTitle("开工", platform::ControlStateNormal);
    duty.setTitle("收工", platform::ControlStateSelected);
    duty.setTitleColor(palette::themeRed, platform::ControlStateNormal);
    setLeft(duty, 10);
    auto& refresh = *navBar_->btnRight;
    addWeakTarget(refresh, self, &TRVNGrabSingleViewController::btnClick);
    refresh.setImage(platform::Image::named("QD_Refresh"));
    refresh.setTag(refreshTag);
    view()->addSubview(navBar_);
}

void TRVNGrabSingleViewController::buildList() {
    const auto screen = platform::Screen::main().bounds().size;
    orderTableView_ =
        platform::TableView::make({0, navBar_->frame().maxY(), screen.width, screen.height - 64 - 50},
                                  platform::TableViewStyle::Grouped);
    orderTableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    orderTableView_->setDataSource(sharedAs<platform::TableViewDataSource>());
    orderTableView_->setDelegate(sharedAs<platform::TableViewDelegate>());
    orderTableView_->setTag(RefreshView::scrollViewTag);
    view()->addSubview(orderTableView_);

    std::weak_ptr<TRVNGrabSingleViewController> weak = sharedAs<TRVNGrabSingleViewController>();
    refreshView_ = RefreshView::make();
    refreshView_->addWithScrollView(orderTableView_, [weak] {
        if (auto self = weak.lock()) {
            self->pages_.restart();
            self->loadData();
        }
    });
    moreDataView_ = TRVNMoreDataView::make();
    moreDataView_->addMoreDataView(orderTableView_, [weak] {
        if (auto self = weak.lock()) {
            self->pages_.advance();
            self->loadData();
        }
    });
}

void TRVNGrabSingleViewController::viewWillAppear(bool animated) {
    TRVNBaseViewController::viewWillAppear(animated);
    letGoOfEarlierLogin();
    refreshView_->loadDataRefresh();
}

void TRVNGrabSingleViewController::TRVNGrabSingleViewControllerNotice(
    const platform::Notification& notification) {
    letGoOfEarlierLogin();
    const std::string type = platform::textForKey(notification.object, notice::typeKey);
    if (type == notice::refresh) {
        refreshView_->loadDataRefresh();
    } else if (type == notice::timedOut) {
        TRVNShowView::showView(view(), std::string(notice::timedOut));
    } else if (type == notice::refreshState) {
        getWorkOpen();
    } else if (type == notice::grabbed) {
        orderTableView_->reloadData();
    }
}

// --- Duty state ---

void TRVNGrabSingleViewController::getWorkOpen() {
    // Nobody to ask for: the login that comes reads its worker's state.
    if (!TRVNUserData::sharedUserData().isLoggedIn())
        return;
    auto self = sharedAs<TRVNGrabSingleViewController>();
    const auto generation = dutyGeneration_;
    request(api::getWorkOpen)
        ->startAsynchronous(
            [self, generation](const Value& reply) {
                // A switch sent since this was asked decides; replies on separate connections
                // can come back in either order.
                if (generation != self->dutyGeneration_)
                    return;
                if (!replySucceeded(reply)) {
                    platform::log(
                        std::string("getworkopen refused: ").append(platform::textForKey(reply, "msg")));
                    return;
                }
                const Value& worker = platform::objectForKey(reply, "worker");
                self->iswork_ = platform::integerValue(platform::objectForKey(worker, "isopen")) == 1;
                self->isWork(self->iswork_);
            },
            [self] { LoadingView::hideForView(self->view()); });
}

void TRVNGrabSingleViewController::isWork(bool work) {
    navBar_->btnLeft->setSelected(work);
    TRVNUserData::setOnDuty(work);
    if (work) {
        noOrder_->setArrayContent({"暂无订单", "点击右上角刷新或等待推送消息"});
        refreshView_->loadDataRefresh();
        return;
    }
    noOrder_->setArrayContent({"收工状态,无法接订单", "点击左上角\"开工\"按钮即可开始接单"});
    noOrder_->setHidden(false);
    pages_.drop(); // a page still on its way must not show while off duty
}

void TRVNGrabSingleViewController::btnClick(platform::Button& sender) {
    letGoOfEarlierLogin();
    switch (sender.tag()) {
    case switchTag:
        // One switch at a time: a refused one puts back the state before its tap, which is what
        // the server holds only while no other switch is on its way.
        if (dutySending_)
            break;
        isRefresh_ = false;
        iswork_ = !iswork_;
        navBar_->btnLeft->setSelected(iswork_);
        loadStartStop();
        break;
    case refreshTag:
        isRefresh_ = true;
        isWork(iswork_);
        break;
    case grabTag:
        grab(sender);
        break;
    default:
        break;
    }
}

void TRVNGrabSingleViewController::loadStartStop() {
    const bool before = !iswork_; // the tap has flipped it
    const bool wanted = iswork_;
    const bool ordersShown = noOrder_->isHidden();
    ++dutyGeneration_;
    dutySending_ = true;
    auto sent = request(api::setWorkOpen);
    sent->setPostValue(wanted ? "1" : "0", "isopen");
    auto self = sharedAs<TRVNGrabSingleViewController>();
    // An answer under another login or host is dropped: whoever is logged in now gets their
    // own duty state read at their login.
    sent->startAsynchronous(
        [self, before, wanted, ordersShown](const Value& reply) {
            self->dutyReplied(reply, before, wanted, ordersShown);
        },
        [self, before, ordersShown] {
            self->dutyUndone(before, ordersShown);
            self->dutyEnded();
        },
        [self] {
            self->letGoOfEarlierLogin();
            self->listEnded();
        });
}

void TRVNGrabSingleViewController::dutyReplied(const Value& reply, bool before, bool wanted,
                                               bool ordersShown) {
    if (replySucceeded(reply)) {
        // The server now holds what was sent, whatever a duty-state reply said in between.
        dutyHeld(wanted);
    } else {
        if (replyStatus(reply) == 401)
            TRVNShowView::showView(view(), std::string("设置失败"));
        dutyUndone(before, ordersShown);
    }
    orderTableView_->reloadData();
    dutyEnded();
}

// A refresh while the switch was on its way acted on the tapped state (tags, open orders,
// placeholder): all of it follows the state the switch's answer leaves, the sent one when taken
// and the one before the tap when refused or lost (taps wait for the answer, so that is the
// server's last known state).
void TRVNGrabSingleViewController::dutyHeld(bool work) {
    iswork_ = work;
    isWork(work);
}

// Back on duty after a refused or lost switch-off, the orders the tap covered show again until
// the reload answers, which may fail. Orders an earlier spell on duty left under the placeholder
// stay under it.
void TRVNGrabSingleViewController::dutyUndone(bool before, bool ordersShown) {
    dutyHeld(before);
    if (before && ordersShown)
        noOrder_->setHidden(!orderMutableArray_.empty());
}

// What a request of an earlier login or host holds (the switch's wait, the grab overlay) goes
// once the screen meets the new one: its reply will be dropped, and the worker now here may tap.
void TRVNGrabSingleViewController::letGoOfEarlierLogin() {
    const auto session = TRVNUserData::session();
    if (heldSession_ == session)
        return;
    heldSession_ = session;
    dutySending_ = false;
    endGrab(false);
}

// Nobody is on duty once the worker has gone, whoever logs in next, and the outcome of that
// worker's grab is nobody's to read.
void TRVNGrabSingleViewController::loggedOut() {
    iswork_ = false;
    isWork(false);
    TRVNGrabSignShowView::hideView(view());
}

void TRVNGrabSingleViewController::dutyEnded() {
    dutySending_ = false;
    refreshView_->endRefresh();
    moreDataView_->requestEnd();
    LoadingView::hideForView(view());
}

// --- Open orders ---

void TRVNGrabSingleViewController::loadData() {
    if (!iswork_ || !TRVNUserData::sharedUserData().isLoggedIn()) {
        refreshView_->endRefresh();
        moreDataView_->requestEnd();
        pages_.notAsked();
        return;
    }
    const auto asked = pages_.ask();
    auto sent = request(api::workerOrderList);
    sent->setPostValue(passwordDigest(TRVNUserData::sharedUserData().strWorkPassword), "password");
    sent->setPostValue("0", "type");
    sent->setPostValue(std::to_string(asked.page), "page");
    addPosition(*sent);
    auto self = sharedAs<TRVNGrabSingleViewController>();
    auto notShown = [self, asked] { self->listNotShown(asked); };
    sent->startAsynchronous(
        [self, asked](const Value& reply) {
            if (self->pages_.current(asked) && self->iswork_) {
                self->listReplied(reply, asked.page);
            } else {
                self->listNotShown(asked);
            }
        },
        notShown, notShown);
}

// Off duty a reply shows nothing, and its page is asked for again like a failed one.
void TRVNGrabSingleViewController::listNotShown(const ListPages::Asked& asked) {
    if (pages_.current(asked))
        pages_.notShown(asked.page);
    listEnded();
}

void TRVNGrabSingleViewController::listReplied(const Value& reply, long page) {
    if (!pages_.fits(page)) {
        pages_.notShown(page);
        listEnded();
        return;
    }
    if (page == 0)
        orderMutableArray_.clear();
    const bool accepted = replySucceeded(reply);
    pages_.replied(page, accepted);
    if (accepted) {
        appendOrders(platform::objectForKey(reply, "volist"));
    } else if (isRefresh_) {
        TRVNShowView::showView(view(), platform::textForKey(reply, "msg"));
    }
    noOrder_->setHidden(!orderMutableArray_.empty());
    orderTableView_->reloadData();
    listEnded();
}

void TRVNGrabSingleViewController::listEnded() {
    refreshView_->endRefresh();
    moreDataView_->requestEnd();
}

void TRVNGrabSingleViewController::appendOrders(const Value& volist) {
    if (!volist.is_array())
        return;
    for (const auto& element : volist) {
        if (element.is_object())
            orderMutableArray_.push_back(TRVNOrder::orderWithDict(element));
    }
}

int TRVNGrabSingleViewController::numberOfSections(platform::TableView&) {
    return static_cast<int>(orderMutableArray_.size());
}

std::shared_ptr<platform::TableViewCell>
TRVNGrabSingleViewController::cellForRowAtIndexPath(platform::TableView& tableView,
                                                    platform::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<TRVNGrabOrderCell>(
        tableView.dequeueReusableCellWithIdentifier(TRVNGrabOrderCell::identifier));
    if (!cell) {
        cell = TRVNGrabOrderCell::make(platform::Screen::main().bounds().width());
        addWeakTarget(*cell->grabButton(), sharedAs<TRVNGrabSingleViewController>(),
                      &TRVNGrabSingleViewController::btnClick);
    }
    cell->fill(*orderMutableArray_.at(static_cast<std::size_t>(indexPath.section)), indexPath.section);
    return cell;
}

double TRVNGrabSingleViewController::heightForRowAtIndexPath(platform::TableView&,
                                                             platform::IndexPath indexPath) {
    return TRVNGrabOrderCell::heightForOrder(
        *orderMutableArray_.at(static_cast<std::size_t>(indexPath.section)),
        platform::Screen::main().bounds().width());
}

void TRVNGrabSingleViewController::didSelectRowAtIndexPath(platform::TableView& tableView,
                                                           platform::IndexPath indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
}

void TRVNGrabSingleViewController::scrollViewDidScroll(platform::ScrollView&) {
    refreshView_->scrollViewDidScroll();
}

void TRVNGrabSingleViewController::scrollViewDidEndDragging(platform::ScrollView&, bool) {
    refreshView_->scrollViewDidEndDragging();
}

// --- Grabbing ---

std::shared_ptr<platform::View> TRVNGrabSingleViewController::window() {
    return platform::Application::shared().keyWindow();
}

void TRVNGrabSingleViewController::grab(const platform::Button& sender) {
    // One grab at a time: the dim overlay stays up until its outcome, and while it is up no
    // button, however reached, starts another.
    if (allView_ && allView_->superview())
        return;
    bool isPath = false;
    const auto path = platform::IndexPath::fromValue(indexPathUserInfo(sender), &isPath);
    if (!isPath || path.section < 0 || static_cast<std::size_t>(path.section) >= orderMutableArray_.size())
        return;
    orderModel_ = orderMutableArray_[static_cast<std::size_t>(path.section)];
    const auto screen = platform::Screen::main().bounds().size;
    allView_ = platform::View::make({0, navBar_->frame().maxY(), screen.width, screen.height - 64 - 50});
    allView_->setBackgroundColor(Color::black());
    allView_->setAlpha(0.5);
    view()->addSubview(allView_);
    loadDataGrab();
}

void TRVNGrabSingleViewController::loadDataGrab() {
    if (!orderModel_)
        return;
    auto claim = request(api::checkOrder);
    claim->setPostValue(orderModel_->orderId(), "orderid");
    addPosition(*claim);
    hud = platform::ProgressHUD::showHUDAddedTo(view(), true);
    hud->setLabelText("正在接单");
    auto self = sharedAs<TRVNGrabSingleViewController>();
    claim->startAsynchronous([self](const Value& reply) { self->claimReplied(reply); },
                             [self] { self->claimFailed(); }, [self] { self->letGoOfEarlierLogin(); });
}

void TRVNGrabSingleViewController::claimReplied(const Value& reply) {
    if (replySucceeded(reply)) {
        auto self = sharedAs<TRVNGrabSingleViewController>();
        const auto session = TRVNUserData::session();
        // Asked only under the login and host that claimed the order.
        platform::RunLoop::main().after(resultDelay, [self, session] {
            if (session == TRVNUserData::session())
                self->loadDataGrabResult();
            else
                self->letGoOfEarlierLogin();
        });
        return;
    }
    if (hud)
        hud->setHidden(true);
    endGrab(false); // gone, not only hidden
    TRVNGrabSignShowView::showInView(view());
}

void TRVNGrabSingleViewController::claimFailed() {
    endGrab(true);
    TRVNShowView::showView(window());
}

void TRVNGrabSingleViewController::loadDataGrabResult() {
    if (!orderModel_)
        return;
    // A worker who logged out meanwhile is asked after by nobody.
    if (!TRVNUserData::sharedUserData().isLoggedIn()) {
        endGrab(true);
        return;
    }
    auto result = request(api::getRushResult);
    result->setPostValue(orderModel_->orderId(), "id");
    auto self = sharedAs<TRVNGrabSingleViewController>();
    result->startAsynchronous([self](const Value& reply) { self->resultReplied(reply); },
                              [self] { self->resultFailed(); }, [self] { self->letGoOfEarlierLogin(); });
}

void TRVNGrabSingleViewController::resultReplied(const Value& reply) {
    endGrab(true);
    if (!replySucceeded(reply)) {
        TRVNGrabSignShowView::showInView(view());
        return;
    }
    // A worker who logged out meanwhile has no order to call about.
    if (!TRVNUserData::sharedUserData().isLoggedIn())
        return;
    auto success = std::make_shared<TRVNGrabSignSuccessViewController>();
    success->setOrderModel(orderModel_);
    if (auto navigation = navigationController())
        navigation->pushViewController(success, true);
}

// The claim stands, but whether it won is unknown: say the network failed and show the list
// as it is now, rather than report a lost order.
void TRVNGrabSingleViewController::resultFailed() {
    endGrab(true);
    TRVNShowView::showView(window());
    refreshView_->loadDataRefresh();
}

void TRVNGrabSingleViewController::endGrab(bool animated) {
    if (hud)
        hud->hide(animated);
    if (allView_)
        allView_->removeFromSuperview();
}
