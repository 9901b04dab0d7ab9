/*
 * Runs the order list screen, which has a title bar with a refresh button and a swipeable strip of
 * four TRVNLifeOrderViewController pages for type 1 (all) to type 4 (cancelled). viewDidLoad
 * builds the pages and starts listening for three notifications. Swiping to a page, pressing
 * refresh, and the order notifications each re-set a page's type or clear every page. vcT follows
 * the strip: it starts on the first page and changes each time the strip settles on another page.
 * The notification handlers capture the screen weakly, and the destructor removes them.
 */
#include "orders/TRVNOrderViewController.h"

#include "common/ChangeView.h"
#include "common/TRVNNames.h"
#include "common/TRVNNavBarView.h"
#include "common/WeakTarget.h"
#include "orders/TRVNLifeOrderViewController.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

#include <algorithm>

using platform::Notification;

// The notification center holds the closures from observe(), so each token must be removed here or
// they stay registered after the screen is gone.
TRVNOrderViewController::~TRVNOrderViewController() {
    for (auto token : observers_) {
        platform::NotificationCenter::defaultCenter().removeObserver(token);
    }
}

void TRVNOrderViewController::viewDidLoad() {
    TRVNBaseViewController::viewDidLoad();
    auto bar = TRVNNavBarView::make();
    bar->labelTitle->setText("我的订单");
    bar->btnLeft->setHidden(true);
    bar->btnRight->setImage(platform::Image::named("QD_Refresh"));
    bar->btnRight->setTag(refreshTag);
    addWeakTarget(*bar->btnRight, sharedAs<TRVNOrderViewController>(), &TRVNOrderViewController::btnClick);
    view()->addSubview(bar);

    const auto screen = platform::Screen::main().bounds();
    // The strip sits directly under the bar and is 64 points shorter than the screen.
    changeView_ = ChangeView::make({0, bar->frame().maxY(), screen.width(), screen.height() - 64});
    changeView_->setBackgroundColor(platform::Color::white());
    changeView_->setDelegate(sharedAs<ChangeViewDelegate>());
    changeView_->scrollView->setScrollEnabled(true);
    changeView_->setTitleWithArray({"全部", "待付款", "交易完成", "交易取消"});

    std::vector<std::shared_ptr<platform::ViewController>> controllers;
    // Each page's type is its 1-based position, so page 1 shows all orders and page 4 shows
    // cancelled ones.
    for (long tab = 1; tab <= 4; ++tab) {
        auto page = std::make_shared<TRVNLifeOrderViewController>();
        page->setIntType(tab);
        pages_.push_back(page);
        controllers.push_back(page);
    }
    vcT = pages_.front();
    // Makes this screen the pages' parent and loads their views: each starts its first load.
    changeView_->setViewControllerWithArray(controllers);
    view()->addSubview(changeView_);
    observe();
}

void TRVNOrderViewController::observe() {
    // The closures hold only a weak pointer, so the center never keeps this screen alive. A
    // notification that arrives after destruction does nothing.
    std::weak_ptr<TRVNOrderViewController> weak = sharedAs<TRVNOrderViewController>();
    const std::pair<const char*, void (TRVNOrderViewController::*)(const Notification&)> handlers[] = {
        {notice::order, &TRVNOrderViewController::noticeOrder},
        {notice::lifeOrder, &TRVNOrderViewController::noticeLifeOrder},
        {notice::viewControllerWillChange, &TRVNOrderViewController::noticeWillChange},
    };
    for (const auto& entry : handlers) {
        // A copy, not a structured binding: lambdas may not capture those before clang 16.
        const auto handler = entry.second;
        observers_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
            entry.first, [weak, handler](const Notification& notification) {
                if (auto self = weak.lock()) {
                    ((*self).*handler)(notification);
                }
            }));
    }
}

void TRVNOrderViewController::btnClick(platform::Button& sender) {
    // vcT can be null if the strip settled on a controller that is not a
    // TRVNLifeOrderViewController.
    if (sender.tag() == refreshTag && vcT) {
        vcT->refreshDataUI();
    }
}

void TRVNOrderViewController::viewDidEndDecelerating(
    int, const std::shared_ptr<platform::ViewController>& viewController) {
    // vcT is replaced even when the cast fails. Only a page found in pages_ gets its type re-set,
    // and the type is its index plus one, so the third page gets 3.
    vcT = std::dynamic_pointer_cast<TRVNLifeOrderViewController>(viewController);
    auto page = std::find(pages_.begin(), pages_.end(), vcT);
    if (page != pages_.end()) {
        vcT->setIntType(page - pages_.begin() + 1);
    }
}

void TRVNOrderViewController::clearPages() {
    for (const auto& page : pages_) {
        page->clearOrders();
    }
}

void TRVNOrderViewController::noticeOrder(const Notification& notification) {
    // Only a "refresh" type is handled. An empty pages_ means viewDidLoad has not run yet, so
    // there is nothing to reset.
    if (platform::textForKey(notification.object, notice::typeKey) != notice::refresh || pages_.empty()) {
        return;
    }
    clearPages();
    changeView_->ToPage(0);
    pages_.front()->setIntType(1);
}

void TRVNOrderViewController::noticeLifeOrder(const Notification& notification) {
    const long long tab =
        platform::integerValue(platform::objectForKey(notification.object, notice::strTypeKey));
    // This accepts only the values 1 to pages_.size(), so 2 resets pages_[1] and 0 or 5 is
    // ignored.
    if (tab >= 1 && tab <= static_cast<long long>(pages_.size())) {
        pages_[static_cast<std::size_t>(tab - 1)]->setIntType(static_cast<long>(tab));
    }
}

void TRVNOrderViewController::noticeWillChange(const Notification& notification) {
    if (platform::textForKey(notification.object, notice::nameKey) == notice::logout) {
        clearPages();
    }
}
