/*
 * The root container. It holds three tab controllers whose root views are stacked over the screen
 * above a bottom bar of three items, and only one of them is unhidden at a time. A tap on an item
 * reaches switchTab through the item's tapBlock. A logout notification returns the container to
 * the grab tab with nothing pushed over it. When it appears and no one is logged in, it presents
 * the login screen over itself.
 */
#include "app/ViewController.h"

#include "app/TRVNButtonView.h"
#include "common/Palette.h"
#include "common/TRVNLoginViewController.h"
#include "common/TRVNNames.h"
#include "common/TRVNUserData.h"
#include "orders/TRVNGrabSingleViewController.h"
#include "orders/TRVNOrderViewController.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "settings/TRVNMyViewController.h"

using platform::Rect;
using platform::Value;

// The observer added in viewDidLoad is removed here, so no notification reaches a freed
// controller.
ViewController::~ViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(observer_);
}

std::shared_ptr<platform::View>
ViewController::tabView(const std::shared_ptr<platform::ViewController>& tab) {
    Rect screen = platform::Screen::main().bounds();
    auto tabRoot = tab->view();
    // Every tab root fills the screen above the bottom bar; on a 667-point-high screen it is 667
    // minus bottomHeight high.
    tabRoot->setFrame(Rect(0, 0, screen.width(), screen.height() - bottomHeight));
    return tabRoot;
}

void ViewController::viewDidLoad() {
    TRVNBaseViewController::viewDidLoad();
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(true);
    }
    arrayBottomTitle_ = Value::array({
        {{"name", "接单"}, {"norm", "SY_GrabNorm"}, {"select", "SY_GrabSelect"}},
        {{"name", "订单"}, {"norm", "SY_OrderNorm"}, {"select", "SY_OrderSelect"}},
        {{"name", "我的"}, {"norm", "SY_MyNorm"}, {"select", "SY_MySelect"}},
    });
    std::shared_ptr<platform::ViewController> tabs[] = {std::make_shared<TRVNGrabSingleViewController>(),
                                                        std::make_shared<TRVNOrderViewController>(),
                                                        std::make_shared<TRVNMyViewController>()};
    viewGrab_ = tabView(tabs[0]);
    viewOrder_ = tabView(tabs[1]);
    viewMy_ = tabView(tabs[2]);
    for (const auto& tabRoot : {viewGrab_, viewOrder_, viewMy_}) {
        view()->addSubview(tabRoot);
    }
    // Every tab starts hidden; creatBottomView then unhides the grab tab as it selects the first
    // item.
    hideView();
    for (const auto& tab : tabs) {
        addChildViewController(tab);
    }
    // The bar is added after the tab roots so that it lies above them.
    creatBottomView();
    addNotifation();
}

void ViewController::creatBottomView() {
    Rect screen = platform::Screen::main().bounds();
    viewBottom = platform::View::make(Rect(0, screen.height() - bottomHeight, screen.width(), bottomHeight));
    viewBottom->setBackgroundColor(platform::Color::white());
    view()->addSubview(viewBottom);

    auto hairline = platform::View::make(Rect(0, 0, screen.width(), 1));
    hairline->setBackgroundColor(palette::hairline);
    viewBottom->addSubview(hairline);

    double itemWidth = screen.width() / 3;
    // Items hold the container weakly, so the bar does not keep its own controller alive.
    std::weak_ptr<ViewController> weak = sharedAs<ViewController>();
    for (std::size_t i = 0; i < arrayBottomTitle_.size(); ++i) {
        const Value& entry = arrayBottomTitle_[i];
        auto barItem =
            TRVNButtonView::make(Rect(static_cast<double>(i) * itemWidth, 0, itemWidth, bottomHeight));
        // Items are tagged grabTag, grabTag+1 and grabTag+2 in bar order, and switchTab receives
        // these tags.
        barItem->setTag(grabTag + static_cast<int>(i));
        barItem->labelTitle->setText(platform::textForKey(entry, "name"));
        barItem->buttonTitle->setImage(platform::Image::named(platform::textForKey(entry, "norm")),
                                       platform::ControlStateNormal);
        barItem->buttonTitle->setImage(platform::Image::named(platform::textForKey(entry, "select")),
                                       platform::ControlStateSelected);
        if (i == 0) {
            barItem->setBoolSelct(true);
            viewGrab_->setHidden(false);
        }
        barItem->tapBlock = [weak](int tag) {
            if (auto self = weak.lock()) {
                self->switchTab(tag);
            }
        };
        viewBottom->addSubview(barItem);
    }
}

std::shared_ptr<TRVNButtonView> ViewController::item(int tag) const {
    return viewBottom ? std::dynamic_pointer_cast<TRVNButtonView>(viewBottom->viewWithTag(tag)) : nullptr;
}

void ViewController::switchTab(int tag) {
    // Everything is cleared first. A tag that matches none of the three constants therefore leaves
    // no item selected and every tab hidden.
    allNo();
    if (auto tapped = item(tag)) {
        tapped->setBoolSelct(true);
    }
    hideView();
    const std::pair<int, std::shared_ptr<platform::View>> shown[] = {
        {myTag, viewMy_}, {orderTag, viewOrder_}, {grabTag, viewGrab_}};
    for (const auto& [itemTag, tabRoot] : shown) {
        if (itemTag == tag) {
            tabRoot->setHidden(false);
        }
    }
}

void ViewController::hideView() {
    for (const auto& tabRoot : {viewGrab_, viewOrder_, viewMy_}) {
        if (tabRoot) {
            tabRoot->setHidden(true);
        }
    }
}

void ViewController::allNo() {
    for (int tag : {grabTag, orderTag, myTag}) {
        if (auto barItem = item(tag)) {
            barItem->setBoolSelct(false);
        }
    }
}

void ViewController::addNotifation() {
    std::weak_ptr<ViewController> weak = sharedAs<ViewController>();
    observer_ = platform::NotificationCenter::defaultCenter().addObserver(
        notice::viewControllerWillChange, [weak](const platform::Notification& notification) {
            if (auto self = weak.lock()) {
                self->ViewControllerWillChange(notification);
            }
        });
}

void ViewController::ViewControllerWillChange(const platform::Notification& notification) {
    // Only a notification whose name entry is the logout name acts; every other change is ignored.
    if (platform::textForKey(notification.object, notice::nameKey) != notice::logout) {
        return;
    }
    // A logout that comes while a screen is pushed (a refused re-login after a password change)
    // leaves nothing of the worker who left for the next one to land on.
    if (auto navigation = navigationController()) {
        // The pop is made without animation, so the root is in front before the tab is reset.
        navigation->popToRootViewController(false);
    }
    hideView();
    allNo();
    if (auto grab = item(grabTag)) {
        grab->setBoolSelct(true);
    }
    viewGrab_->setHidden(false);
}

void ViewController::viewWillAppear(bool animated) {
    TRVNBaseViewController::viewWillAppear(animated);
}

void ViewController::viewDidAppear(bool animated) {
    TRVNBaseViewController::viewDidAppear(animated);
    // A logged-in worker stays on the container; otherwise the login screen is presented in its
    // own navigation stack with the bar hidden.
    if (TRVNUserData::sharedUserData().isLoggedIn()) {
        return;
    }
    auto login = platform::NavigationController::make(std::make_shared<TRVNLoginViewController>());
    login->setNavigationBarHidden(true);
    presentViewController(login, true, [] {});
}
