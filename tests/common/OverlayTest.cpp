/*
 * Tests the shared overlays: the loading cover, the short toast, and the no-network and no-orders
 * placeholders, on a phone screen that the fixture starts. Each test calls the class-level show
 * and hide functions on screenView() or on a scroll view added to it. It then checks the subview
 * tree, the simulator's lookups and the request flag kept in user defaults. Timed behaviour is
 * checked by moving the simulator's clock forward in steps, so each expectation describes the
 * state at one exact moment.
 */
#include "CommonFixture.h"
#include "common/LoadingView.h"
#include "common/TRVNNames.h"
#include "common/TRVNNavBarView.h"
#include "common/TRVNNotDataView.h"
#include "common/TRVNNotNetwork.h"
#include "common/TRVNShowView.h"

using platform::Value;

namespace {

class Overlay : public CommonFixture {
protected:
    void SetUp() override {
        CommonFixture::SetUp();
        startPhone();
    }
    // Scans only the direct subviews, so an overlay placed on a nested view is not counted; the
    // result keeps the subview order.
    std::vector<std::shared_ptr<LoadingView>> overlaysOn(const std::shared_ptr<platform::View>& view) const {
        std::vector<std::shared_ptr<LoadingView>> found;
        for (const auto& subview : view->subviews()) {
            if (auto overlay = std::dynamic_pointer_cast<LoadingView>(subview)) {
                found.push_back(overlay);
            }
        }
        return found;
    }
    // Reads the defaults entry that the loading overlay writes; before any show with a real view,
    // the first test expects it to read back as null.
    Value requestFlag() const {
        return platform::UserDefaults::standard().objectForKey(defaultsKey::requestSuccess);
    }
    std::vector<std::shared_ptr<TRVNShowView>> toasts() const { return sim->findAll<TRVNShowView>(); }
};

// Two shows stack two covers, yet one hide removes both, so the hide does not pair off with the
// shows one by one.
TEST_F(Overlay, twoShowsThenOneHideLeaveNoneAndTheFlagFollows) {
    LoadingView::showWithView(nullptr);
    EXPECT_TRUE(requestFlag().is_null()) << "an absent view changes nothing";

    LoadingView::showWithView(screenView());
    LoadingView::showWithView(screenView());
    EXPECT_EQ(overlaysOn(screenView()).size(), 2u);
    EXPECT_EQ(requestFlag(), Value(true));
    EXPECT_TRUE(LoadingView::isRequestFinish());

    LoadingView::hideForView(screenView());
    EXPECT_TRUE(overlaysOn(screenView()).empty());
    EXPECT_EQ(requestFlag(), Value(false));
}

// The cover starts below the bar, so the tap at (150, 325) lands on the cover and never reaches
// the button under it, while the bar's back button stays outside the cover and still fires.
TEST_F(Overlay, swallowsTouchesBelowTheBarWhileTheBarStaysUsable) {
    int backTaps = 0;
    int buttonTaps = 0;
    auto bar = TRVNNavBarView::make();
    bar->btnLeft->addTarget([&](platform::Button&) { ++backTaps; }, platform::ControlEvent::TouchUpInside);
    screenView()->addSubview(bar);
    auto beneath = platform::Button::make(platform::ButtonType::Custom, {100, 300, 100, 50});
    beneath->addTarget([&](platform::Button&) { ++buttonTaps; }, platform::ControlEvent::TouchUpInside);
    screenView()->addSubview(beneath);

    LoadingView::showWithView(screenView());
    ASSERT_TRUE(sim->tapAt({150, 325}));
    EXPECT_EQ(buttonTaps, 0);
    EXPECT_TRUE(sim->tap(bar->btnLeft));
    EXPECT_EQ(backTaps, 1);

    LoadingView::hideForView(screenView());
    EXPECT_TRUE(sim->tap(beneath));
    EXPECT_EQ(buttonTaps, 1);
}

TEST_F(Overlay, coversBelowTheBarWithTheMascotRunningAtTheViewsCentre) {
    LoadingView::showWithView(screenView());
    auto overlay = overlaysOn(screenView()).at(0);
    // Starts at y 64, just under the bar, and keeps the full 375-point width.
    EXPECT_EQ(overlay->frame(), platform::Rect(0, 64, 375, 667));
    const auto& mascot = overlay->mascot();
    EXPECT_TRUE(mascot->isAnimating());
    EXPECT_EQ(mascot->animationImages().size(), 5u);
    EXPECT_DOUBLE_EQ(mascot->animationDuration(), 0.15);
    // Compared with the screen view's centre rather than the cover's, because the cover is shifted
    // down by the bar.
    const auto centre = mascot->convertRect(mascot->bounds(), screenView().get()).center();
    EXPECT_EQ(centre, screenView()->bounds().center());
}

TEST_F(Overlay, aCoveredScrollViewStopsScrollingUntilTheHide) {
    auto scroll = platform::ScrollView::make({0, 0, 375, 667});
    screenView()->addSubview(scroll);
    LoadingView::showWithView(scroll);
    EXPECT_FALSE(scroll->isScrollEnabled());
    LoadingView::hideForView(scroll);
    EXPECT_TRUE(scroll->isScrollEnabled());
}

// Frame trace: a 250 by 60 toast centred on the screen gives (375 − 250) / 2 = 62.5 and (667 − 60)
// / 2 = 303.5. Timing trace: the first toast appears at 0 s and the second at 0.5 s; both remain
// at 0.99 s, the first goes at 1.0 s and the second at 1.5 s.
TEST_F(Overlay, aToastLeavesAfterOneSecondAndTwoToastsKeepTheirOwnTimes) {
    TRVNShowView::showView(screenView(), std::string("请输入用户名"));
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts()[0]->labelTS->text(), "请输入用户名");
    EXPECT_EQ(toasts()[0]->frame(), platform::Rect(62.5, 303.5, 250, 60));

    sim->advance(0.5);
    // A missing text gives an empty label rather than no toast.
    TRVNShowView::showView(screenView(), std::nullopt);
    ASSERT_EQ(toasts().size(), 2u);
    EXPECT_EQ(toasts()[1]->labelTS->text(), "");

    sim->advance(0.49);
    EXPECT_EQ(toasts().size(), 2u);
    sim->advance(0.01);
    ASSERT_EQ(toasts().size(), 1u) << "the first went at 1.0 s";
    EXPECT_EQ(toasts()[0]->labelTS->text(), "");
    sim->advance(0.5);
    EXPECT_TRUE(toasts().empty());
}

TEST_F(Overlay, theDefaultToastShowsTheNetworkMessageAndNeedsAView) {
    // With no view, nothing is shown.
    TRVNShowView::showView(nullptr);
    EXPECT_TRUE(toasts().empty());
    TRVNShowView::showView(screenView());
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts()[0]->labelTS->text(), "您的网络不太给力，\n请稍后再试");
    // The default message breaks onto two lines.
    EXPECT_EQ(toasts()[0]->labelTS->numberOfLines(), 2);
    TRVNShowView::hideView(screenView());
    EXPECT_TRUE(toasts().empty());
}

TEST_F(Overlay, theNetworkPlaceholderGoesByItsButtonOrByTheClassHide) {
    // The tap on the button inside the placeholder is enough to remove it.
    TRVNNotNetwork::showView(screenView(), {0, 64, 375, 603});
    ASSERT_EQ(sim->findAll<TRVNNotNetwork>().size(), 1u);
    EXPECT_TRUE(sim->tap("重新加载"));
    EXPECT_TRUE(sim->findAll<TRVNNotNetwork>().empty());

    auto scroll = platform::ScrollView::make({0, 0, 375, 667});
    // Scrolling is turned off before the show, yet the hide still leaves it on.
    scroll->setScrollEnabled(false);
    screenView()->addSubview(scroll);
    TRVNNotNetwork::showView(scroll, scroll->bounds());
    // A second show on the same view stacks a second placeholder, and the single class-level hide
    // removes both.
    TRVNNotNetwork::showView(scroll, scroll->bounds());
    TRVNNotNetwork::hideView(scroll);
    EXPECT_TRUE(sim->findAll<TRVNNotNetwork>().empty());
    EXPECT_TRUE(scroll->isScrollEnabled());
}

TEST_F(Overlay, theNoOrdersPlaceholderShowsItsLineAndLeavesOnHide) {
    auto placeholder = TRVNNotDataView::make({0, 64, 375, 603});
    placeholder->showView(screenView());
    EXPECT_EQ(sim->findByText("您还没有订单呢").size(), 1u);
    // The label's y of 132 is measured inside the placeholder, not on the screen.
    EXPECT_EQ(placeholder->label()->frame(), platform::Rect(0, 132, 375, 25));
    placeholder->hideView();
    EXPECT_TRUE(sim->findByText("您还没有订单呢").empty());
}

} // namespace
