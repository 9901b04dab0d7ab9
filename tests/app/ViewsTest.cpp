/*
 * Checks the shared view helpers. Static asserts show that factory-only views cannot be built any
 * other way. The tests then cover the screen-based layout scale, the frame shortcuts, the button
 * user-info slot, the navigation bar's layout per system version, and the base screen's background
 * and swipe-back. Tests set up the simulated screen or system version before making a view,
 * because the expected frames depend on them.
 */
#include "AppFixture.h"
#include "app/TRVNButtonView.h"
#include "common/ChangeView.h"
#include "common/CowTextField.h"
#include "common/LoadingView.h"
#include "common/RefreshView.h"
#include "common/SelectView.h"
#include "common/TRVNBaseViewController.h"
#include "common/TRVNNavBarView.h"
#include "common/TRVNNotDataView.h"
#include "common/TRVNNotNetwork.h"
#include "common/TRVNShowView.h"
#include "common/UIButtonUserInfo.h"
#include "common/UIViewFrameQuick.h"
#include "platform/core/PassKey.h"
#include "platform/ui/GestureRecognizerDelegate.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <type_traits>

namespace {

using platform::Rect;

class Views : public AppFixture {};

// Views that their factory finishes after construction come from the factory or not at all:
// neither a bare constructor call nor std::make_shared can make one half-built.
template <class View, class... Arguments>
constexpr bool onlyTheFactoryMakes =
    !std::is_constructible_v<View, Arguments...> && !std::is_default_constructible_v<platform::PassKey<View>>;
// Each view is checked with the arguments its constructor would take, so a public constructor of
// that shape or a default-constructible pass key breaks the build.
static_assert(onlyTheFactoryMakes<RefreshView>);
static_assert(onlyTheFactoryMakes<SelectView> && onlyTheFactoryMakes<SelectView, Rect>);
static_assert(onlyTheFactoryMakes<ChangeView, Rect>);
static_assert(onlyTheFactoryMakes<TRVNShowView>);
static_assert(onlyTheFactoryMakes<CowTextField, Rect>);
static_assert(onlyTheFactoryMakes<LoadingView, Rect>);
static_assert(onlyTheFactoryMakes<TRVNNotDataView, Rect>);
static_assert(onlyTheFactoryMakes<TRVNNotNetwork, Rect>);
static_assert(onlyTheFactoryMakes<TRVNButtonView, Rect>);
static_assert(onlyTheFactoryMakes<platform::LoadMoreFooter>);

// For phone widths, layoutScale is screen width over 320, e.g. 375 / 320 = 1.171875, and sFrame
// multiplies every frame component by it. The 768-wide screen keeps a scale of 1.
TEST_F(Views, layoutScaleAndScaledFramesFollowTheScreen) {
    struct Case {
        platform::Size screen;
        double scale;
        Rect scaled;
    };
    const Case cases[] = {
        {{320, 568}, 1, Rect(10, 20, 100, 40)},
        {{375, 667}, 1.171875, Rect(11.71875, 23.4375, 117.1875, 46.875)},
        {{414, 736}, 1.29375, Rect(12.9375, 25.875, 129.375, 51.75)},
        {{768, 1024}, 1, Rect(10, 20, 100, 40)},
    };
    for (const auto& c : cases) {
        platform::Screen::main().configure(c.screen);
        EXPECT_EQ(platform::Screen::layoutScale(), c.scale) << c.screen.width;
        auto view = platform::View::make(Rect(10, 20, 100, 40));
        sFrame(*view);
        EXPECT_EQ(view->frame(), c.scaled) << c.screen.width;
    }
}

// setBottom and setRight move the origin so that the edge lands on the value and keep the size:
// bottom 100 with height 40 gives y 60, and right 100 with width 30 gives x 70.
TEST_F(Views, frameShortcutsKeepTheRestOfTheFrame) {
    auto view = platform::View::make(Rect(5, 10, 30, 40));
    setBottom(*view, 100);
    EXPECT_EQ(view->frame(), Rect(5, 60, 30, 40));
    setRight(*view, 100);
    EXPECT_EQ(view->frame(), Rect(70, 60, 30, 40));
    setLeft(*view, 1);
    setTop(*view, 2);
    setWidth(*view, 3);
    setHeight(*view, 4);
    EXPECT_EQ(view->frame(), Rect(1, 2, 3, 4));
    // right and bottom are origin plus size: 1 + 3 = 4 and 2 + 4 = 6.
    EXPECT_EQ(right(*view), 4);
    EXPECT_EQ(bottom(*view), 6);
    setOrigin(*view, {7, 8});
    setSize(*view, {9, 10});
    EXPECT_EQ(view->frame(), Rect(7, 8, 9, 10));
}

// Text and index path share one stored slot, so each getter returns whatever was set last; a path
// shows in its value form.
TEST_F(Views, aButtonCarriesATextOrAnIndexPathInOneSlot) {
    auto button = platform::Button::make();
    setStrUserInfo(*button, "衬衫");
    EXPECT_EQ(indexPathUserInfo(*button), "衬衫");
    setIndexPathUserInfo(*button, {1, 3});
    EXPECT_EQ(strUserInfo(*button), (platform::IndexPath{1, 3}.toValue()));
    bool isPath = false;
    // fromValue sets the flag to report that the slot held a path.
    EXPECT_EQ(platform::IndexPath::fromValue(strUserInfo(*button), &isPath), (platform::IndexPath{1, 3}));
    EXPECT_TRUE(isPath);
}

// From system 7 the bar is 64 high and its buttons and title start at y 20; on 6.1 the bar is 44
// high at y 0. The right button sits at width minus 59, the 200-wide title is centred, e.g. (375 -
// 200) / 2 = 87.5, and a half-point hairline lies along the bottom edge.
TEST_F(Views, theNavigationBarReachesUnderTheStatusBarFromSystemSeven) {
    struct Case {
        const char* version;
        platform::Size screen;
        Rect bar, left, right, title, hairline;
    };
    const Case cases[] = {
        {"8.0",
         {375, 667},
         {0, 0, 375, 64},
         {0, 20, 80, 44},
         {316, 20, 45, 44},
         {87.5, 20, 200, 44},
         {0, 63.5, 375, 0.5}},
        {"7.0",
         {320, 568},
         {0, 0, 320, 64},
         {0, 20, 80, 44},
         {261, 20, 45, 44},
         {60, 20, 200, 44},
         {0, 63.5, 320, 0.5}},
        {"6.1",
         {414, 736},
         {0, 0, 414, 44},
         {0, 0, 80, 44},
         {355, 0, 45, 44},
         {107, 0, 200, 44},
         {0, 43.5, 414, 0.5}},
    };
    for (const auto& c : cases) {
        platform::SystemVersion::set(c.version);
        platform::Screen::main().configure(c.screen);
        auto bar = TRVNNavBarView::make();
        EXPECT_EQ(bar->frame(), c.bar) << c.version;
        EXPECT_EQ(bar->btnLeft->frame(), c.left) << c.version;
        EXPECT_EQ(bar->btnRight->frame(), c.right) << c.version;
        EXPECT_EQ(bar->labelTitle->frame(), c.title) << c.version;
        // The hairline is the fourth subview, after the left button, the right button and the
        // title.
        ASSERT_EQ(bar->subviews().size(), 4u);
        EXPECT_EQ(bar->subviews()[3]->frame(), c.hairline) << c.version;
        EXPECT_EQ(bar->subviews()[3]->backgroundColor(), platform::Color::rgb(234, 234, 234));
    }
    // The styling checks run on a fresh bar made for the 375-wide screen after the loop.
    platform::Screen::main().configure({375, 667});
    auto bar = TRVNNavBarView::make();
    EXPECT_EQ(bar->backgroundColor(), platform::Color::white());
    auto back = bar->btnLeft->imageForState(platform::ControlStateNormal);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->name(), "Navigation_Back");
    EXPECT_EQ(bar->btnLeft->contentHorizontalAlignment(), platform::ContentHorizontalAlignment::Left);
    EXPECT_EQ(bar->btnRight->contentHorizontalAlignment(), platform::ContentHorizontalAlignment::Right);
    EXPECT_EQ(bar->btnRight->currentTitle(), "");
    EXPECT_EQ(bar->btnRight->currentImage(), nullptr);
    EXPECT_EQ(bar->labelTitle->font(), platform::Font::systemFont(20));
    EXPECT_EQ(bar->labelTitle->textColor(), platform::Color::black());
    EXPECT_EQ(bar->labelTitle->textAlignment(), platform::TextAlignment::Center);
    EXPECT_EQ(bar->labelTitle->backgroundColor(), platform::Color::clear());
    const std::vector<std::shared_ptr<platform::View>> order = {bar->btnLeft, bar->btnRight, bar->labelTitle};
    EXPECT_EQ(
        std::vector<std::shared_ptr<platform::View>>(bar->subviews().begin(), bar->subviews().begin() + 3),
        order);
    // A bar made from a frame alone is only the view.
    auto bare = TRVNNavBarView::makeWithFrame(Rect(0, 0, 375, 64));
    EXPECT_TRUE(bare->subviews().empty());
    EXPECT_EQ(bare->btnLeft, nullptr);
}

TEST_F(Views, baseScreensAreGreyAndCanBeSwipedBack) {
    // Stands in for a say that keeps the swipe off while the bar is hidden; the base screen
    // clears the recogniser's delegate, which is all that lets it through.
    struct KeepsSwipeOff : platform::GestureRecognizerDelegate {
        bool gestureRecognizerShouldBegin(platform::GestureRecognizer&) override { return false; }
    };
    auto keepsSwipeOff = std::make_shared<KeepsSwipeOff>();
    // The root is also a base screen, so a successful swipe should land back on it.
    auto root = std::make_shared<TRVNBaseViewController>();
    auto navigation = platform::NavigationController::make(root);
    // Hiding the bar and installing a refusing delegate recreate the case where the swipe would
    // otherwise stay blocked.
    navigation->setNavigationBarHidden(true);
    navigation->interactivePopGestureRecognizer()->setDelegate(keepsSwipeOff);
    auto window = platform::Window::make(platform::Screen::main().bounds());
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    auto pushed = std::make_shared<TRVNBaseViewController>();
    navigation->pushViewController(pushed, false);
    // Running the loop lets the push finish before the background and the recogniser's delegate
    // are checked.
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(pushed->view()->backgroundColor(), platform::Color::rgb(246, 246, 246));
    EXPECT_EQ(navigation->interactivePopGestureRecognizer()->delegate(), nullptr);

    // A swipe from the left edge pops the screen although the bar is hidden.
    window->touchBegan({2, 300});
    // The touch moves right from x 2 to x 300 in 20-point steps, 0.01 s apart, before lifting.
    for (double x = 20; x <= 300; x += 20) {
        clock->advanceBy(0.01);
        window->touchMoved({x, 300});
    }
    window->touchEnded({300, 300});
    // Advancing one second lets the pop complete before topViewController is read.
    platform::RunLoop::main().advance(1);
    EXPECT_EQ(navigation->topViewController(), root);
}

} // namespace
