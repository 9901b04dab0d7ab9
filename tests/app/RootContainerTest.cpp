/*
 * Checks the root screen the app launches into: a navigation controller whose first screen is the
 * tab container, with three tab views and a bottom bar of items tagged 40 to 42. The helpers reach
 * the container through the window's root, find bar items by tag inside viewBottom, list the tab
 * views that are not hidden, and find a login screen presented in a navigation controller with its
 * bar hidden. The tests tap items, post notices and dismiss the login, then read frames, colors,
 * images and visibility.
 */
#include "AppFixture.h"
#include "app/TRVNButtonView.h"
#include "app/ViewController.h"
#include "common/TRVNLoginViewController.h"
#include "common/TRVNNames.h"
#include "platform/ui/NavigationController.h"

namespace {

using platform::Value;

class RootContainer : public LaunchedApp {
protected:
    // Returns null when the root is not a navigation controller; otherwise the container is that
    // controller's first screen.
    std::shared_ptr<ViewController> container() const {
        auto navigation =
            std::dynamic_pointer_cast<platform::NavigationController>(delegate->window->rootViewController());
        return navigation ? std::dynamic_pointer_cast<ViewController>(navigation->viewControllers().front())
                          : nullptr;
    }
    // Yields null when the view with that tag is not a button view.
    std::shared_ptr<TRVNButtonView> item(int tag) const {
        return std::dynamic_pointer_cast<TRVNButtonView>(container()->viewBottom->viewWithTag(tag));
    }
    // The tab views that show, by tag of their item.
    std::vector<int> visibleTabs() const {
        std::vector<int> shown;
        auto root = container();
        // Listed in bar order, grab, order, my, so the result lists visible tags in that order.
        const std::pair<int, std::shared_ptr<platform::View>> tabs[] = {
            {ViewController::grabTag, root->viewGrab()},
            {ViewController::orderTag, root->viewOrder()},
            {ViewController::myTag, root->viewMy()}};
        for (const auto& [tag, view] : tabs) {
            if (!view->isHidden()) {
                shown.push_back(tag);
            }
        }
        return shown;
    }
    std::shared_ptr<TRVNLoginViewController> presentedLogin() const {
        // The navigation controller at the root presents for the screens it holds.
        auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(
            container()->navigationController()->presentedViewController());
        // A presented navigation controller whose bar is showing is not treated as the login
        // screen.
        if (!navigation || !navigation->isNavigationBarHidden()) {
            return nullptr;
        }
        return std::dynamic_pointer_cast<TRVNLoginViewController>(navigation->viewControllers().front());
    }
};

TEST_F(RootContainer, tappingAnItemShowsItsTabAlone) {
    storeLogin();
    launch();
    settle();
    EXPECT_EQ(presentedLogin(), nullptr);
    EXPECT_EQ(visibleTabs(), std::vector<int>{ViewController::grabTag});
    // The tab fills the screen above the bar: 617 is the 667-point screen height minus the
    // 50-point bar.
    EXPECT_EQ(container()->viewGrab()->frame(), platform::Rect(0, 0, 375, 617));
    EXPECT_EQ(item(40)->labelTitle->text(), "接单");
    EXPECT_EQ(item(40)->labelTitle->textColor(), TRVNButtonView::selectedColor());

    // Tapping the item already shown changes nothing.
    const int taps[] = {ViewController::myTag, ViewController::orderTag, ViewController::orderTag,
                        ViewController::grabTag};
    // Unselected and selected image names for each item, keyed by tag.
    const std::map<int, std::pair<const char*, const char*>> images = {
        {40, {"SY_GrabNorm", "SY_GrabSelect"}},
        {41, {"SY_OrderNorm", "SY_OrderSelect"}},
        {42, {"SY_MyNorm", "SY_MySelect"}}};
    // orderTag is tapped twice in a row, and the second tap must leave the same state as the
    // first.
    for (int tapped : taps) {
        tapItem(tapped);
        EXPECT_EQ(visibleTabs(), std::vector<int>{tapped});
        for (const auto& [tag, names] : images) {
            bool chosen = tag == tapped;
            auto shown = item(tag)->buttonTitle->currentImage();
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->name(), chosen ? names.second : names.first) << tag;
            EXPECT_EQ(item(tag)->labelTitle->textColor(),
                      chosen ? TRVNButtonView::selectedColor() : TRVNButtonView::normalColor())
                << tag;
        }
    }
    // The tab screens stay loaded side by side, in bar order.
    ASSERT_EQ(container()->childViewControllers().size(), 3u);
    // The tab screens stay loaded as children in bar order, and the third child owns viewMy.
    EXPECT_EQ(container()->childViewControllers()[2]->view(), container()->viewMy());
}

TEST_F(RootContainer, theBarLiesAlongTheBottomWithAnImageOverATitlePerItem) {
    storeLogin();
    launch();
    settle();
    const auto& bar = container()->viewBottom;
    // The bar spans the full width, and its top edge at 617 meets the bottom of the tab views.
    EXPECT_EQ(bar->frame(), platform::Rect(0, 617, 375, 50));
    EXPECT_EQ(bar->backgroundColor(), platform::Color::white());
    // The tab views in bar order, each above the bar's height; the bar above them.
    const std::vector<std::shared_ptr<platform::View>> stacked = {
        container()->viewGrab(), container()->viewOrder(), container()->viewMy(), bar};
    // The bar is the last subview, so it is drawn above the three tab views.
    EXPECT_EQ(container()->view()->subviews(), stacked);
    for (const auto& tab : {container()->viewOrder(), container()->viewMy()}) {
        EXPECT_EQ(tab->frame(), platform::Rect(0, 0, 375, 617));
    }
    ASSERT_EQ(bar->subviews().size(), 4u);
    // The first subview is a one-point separator along the bar's top.
    EXPECT_EQ(bar->subviews()[0]->frame(), platform::Rect(0, 0, 375, 1));
    EXPECT_EQ(bar->subviews()[0]->backgroundColor(), platform::Color::rgb(234, 234, 234));

    const char* titles[] = {"接单", "订单", "我的"};
    for (int i = 0; i < 3; ++i) {
        auto barItem = item(ViewController::grabTag + i);
        ASSERT_NE(barItem, nullptr) << i;
        // Each item is a third of 375 points: 125 wide, at x 0, 125 and 250.
        EXPECT_EQ(barItem->frame(), platform::Rect(125.0 * i, 0, 125, 50)) << i;
        // The 25-point image is centered in the 125-point item: (125 - 25) / 2 = 50.
        EXPECT_EQ(barItem->buttonTitle->frame(), platform::Rect(50, 5, 25, 25)) << i;
        EXPECT_FALSE(barItem->buttonTitle->isUserInteractionEnabled()) << "taps go to the item";
        // The label is inset 10 points on each side: 125 - 20 = 105.
        EXPECT_EQ(barItem->labelTitle->frame(), platform::Rect(10, 30, 105, 20)) << i;
        EXPECT_EQ(barItem->labelTitle->text(), titles[i]);
        EXPECT_EQ(barItem->labelTitle->font(), platform::Font::systemFont(15)) << i;
        EXPECT_EQ(barItem->labelTitle->textAlignment(), platform::TextAlignment::Center) << i;
    }
    // Until the first switch only the first item has a look; the others keep the label's black.
    EXPECT_EQ(item(ViewController::orderTag)->labelTitle->textColor(), platform::Color::black());
    EXPECT_EQ(item(ViewController::myTag)->labelTitle->textColor(), platform::Color::black());
    EXPECT_EQ(item(ViewController::myTag)->buttonTitle->currentImage()->name(), "SY_MyNorm");
}

// No login is stored, so the app starts logged out and presents the login screen.
TEST_F(RootContainer, theLoginScreenComesBackWheneverTheContainerShowsLoggedOut) {
    launch();
    settle();
    auto login = presentedLogin();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(visibleTabs(), std::vector<int>{ViewController::grabTag});

    // Closed without logging in: the container shows again and presents it again.
    login->dismissViewController(true);
    settle();
    ASSERT_NE(presentedLogin(), nullptr);
    // The login screen is presented again as a new instance, not the one that was dismissed.
    EXPECT_NE(presentedLogin(), login);

    // Logged in before it closes: it stays closed.
    storeLogin();
    // setData makes the shared user data see the stored login before the screen closes.
    TRVNUserData::sharedUserData().setData();
    presentedLogin()->dismissViewController(true);
    settle();
    EXPECT_EQ(container()->navigationController()->presentedViewController(), nullptr);

    // Back from a pushed screen after a logout elsewhere: presented again.
    auto navigation = container()->navigationController();
    navigation->pushViewController(std::make_shared<TRVNBaseViewController>(), false);
    settle();
    // Clearing the stored login reply is a logout made outside the container.
    TRVNTool::setSomeObject(nullptr, defaultsKey::loginInformation);
    TRVNUserData::sharedUserData().setData();
    // Popping back to the container is what shows it again, and the login is presented on that.
    navigation->popViewController(false);
    settle();
    EXPECT_NE(presentedLogin(), nullptr);
}

TEST_F(RootContainer, theLogoutNoticeReturnsToTheGrabTab) {
    storeLogin();
    launch();
    settle();
    tapItem(ViewController::myTag);
    auto& center = platform::NotificationCenter::defaultCenter();
    // A notice with any other name leaves the current tab showing.
    center.post(notice::viewControllerWillChange, Value{{"name", "改密"}});
    EXPECT_EQ(visibleTabs(), std::vector<int>{ViewController::myTag});
    // The logout name switches back to the grab tab and restores the item colors to match.
    center.post(notice::viewControllerWillChange, Value{{notice::nameKey, notice::logout}});
    EXPECT_EQ(visibleTabs(), std::vector<int>{ViewController::grabTag});
    EXPECT_EQ(item(40)->labelTitle->textColor(), TRVNButtonView::selectedColor());
    EXPECT_EQ(item(42)->labelTitle->textColor(), TRVNButtonView::normalColor());
}

} // namespace
