/*
 * Tests how screens load, appear, present, push, pop and answer the back swipe. Each test builds
 * Page screens that add "name event" lines to the fixture's shared log. It drives them through the
 * Simulator with show, advance, runUntilIdle, taps and swipes, then compares the log from take(),
 * which also empties it. Each expected log therefore fixes both which callbacks fire and their
 * exact order since the last take. The last group of tests checks that taps are held while a slide
 * or modal transition runs, and land again once it ends.
 */
#include "platform/testing/Simulator.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::testing::Simulator;

namespace {

using Log = std::vector<std::string>;

// A screen that writes its life into a shared log.
class Page : public ViewController {
public:
    // Page keeps a raw pointer to the log. The fixture owns the log, and every Page made through
    // page() lives no longer than the fixture.
    Page(std::string name, Log* log) : name_(std::move(name)), log_(log) {}
    // The entry is written before the base loadView runs, so "loadView" comes ahead of anything
    // the base call leads to, such as viewDidLoad.
    void loadView() override {
        log_->push_back(name_ + " loadView");
        ViewController::loadView();
    }
    void viewDidLoad() override { log_->push_back(name_ + " viewDidLoad"); }
    // The bool argument is ignored, so animated and unanimated transitions write the same lines.
    void viewWillAppear(bool) override { log_->push_back(name_ + " willAppear"); }
    void viewDidAppear(bool) override { log_->push_back(name_ + " didAppear"); }
    void viewWillDisappear(bool) override { log_->push_back(name_ + " willDisappear"); }
    void viewDidDisappear(bool) override { log_->push_back(name_ + " didDisappear"); }

private:
    std::string name_;
    Log* log_;
};

// Each test gets a fresh Simulator and an empty log. page() ties every screen to this log.
struct Controllers : ::testing::Test {
    Simulator sim;
    Log log;
    std::shared_ptr<Page> page(const std::string& name) { return std::make_shared<Page>(name, &log); }
    // std::exchange returns everything logged so far and leaves the log empty, so the next
    // comparison sees only newer events.
    Log take() { return std::exchange(log, {}); }
};

} // namespace

// The view is made on the first view() call and never before. A second call returns the same view,
// and the log holds a single loadView/viewDidLoad pair.
TEST_F(Controllers, ViewLoadsLazilyOnce) {
    auto a = page("A");
    EXPECT_FALSE(a->isViewLoaded());
    auto view = a->view();
    EXPECT_EQ(a->view(), view);
    EXPECT_EQ(view->viewController(), a);
    EXPECT_EQ(take(), (Log{"A loadView", "A viewDidLoad"}));
}

// A child gets appearance calls when its view sits in the container's view, even when that view is
// hidden. A child whose view was never added stays Disappeared.
TEST_F(Controllers, AppearanceReachesChildrenInTheViewHiddenOnesToo) {
    auto container = page("root");
    auto shown = page("grab"), hidden = page("order"), detached = page("other");
    for (auto& child : {shown, hidden, detached}) {
        container->addChildViewController(child);
        child->didMoveToParentViewController(container.get());
    }
    container->view()->addSubview(shown->view());
    container->view()->addSubview(hidden->view());
    hidden->view()->setHidden(true);
    // Drops the loading lines written by the view() calls above, so the next check sees only the
    // appearance calls.
    take();
    sim.show(container);
    // All willAppear calls come first, parent before children, then all didAppear calls in the
    // same order.
    EXPECT_EQ(take(), (Log{"root willAppear", "grab willAppear", "order willAppear", "root didAppear",
                           "grab didAppear", "order didAppear"}));
    EXPECT_EQ(detached->appearance(), ViewController::Appearance::Disappeared);
    EXPECT_EQ(hidden->parentViewController(), container);
    hidden->removeFromParentViewController();
    EXPECT_EQ(hidden->parentViewController(), nullptr);
    EXPECT_EQ(container->childViewControllers().size(), 2u);
}

TEST_F(Controllers, PresentAndDismissTheWholeModalStack) {
    auto root = page("root"), login = page("login"), change = page("change");
    sim.show(root);
    take();
    bool presented = false;
    // Loading and the two "will" calls happen at once. The "did" calls and the completion wait for
    // the animation.
    root->presentViewController(login, true, [&] { presented = true; });
    EXPECT_EQ(take(), (Log{"login loadView", "login viewDidLoad", "login willAppear", "root willDisappear"}));
    // The completion has not run at 0.29 s and has run by 0.31 s, so the presentation ends between
    // the two.
    sim.advance(0.29);
    EXPECT_FALSE(presented);
    sim.advance(0.02);
    EXPECT_TRUE(presented);
    EXPECT_EQ(take(), (Log{"login didAppear", "root didDisappear"}));
    EXPECT_EQ(root->view()->window(), nullptr); // off screen under a full-screen modal
    EXPECT_EQ(login->presentingViewController(), root);

    // An unanimated present still needs runUntilIdle to settle. take() then throws away its log
    // lines.
    login->presentViewController(change, false);
    sim.runUntilIdle();
    take();
    std::vector<std::string> order;
    // The top screen dismisses itself: only it and the screen under it get callbacks.
    change->dismissViewController(true, [&] { order.push_back("completion"); });
    EXPECT_EQ(take(), (Log{"change willDisappear", "login willAppear"}));
    sim.advance(0.3);
    EXPECT_EQ(take(), (Log{"change didDisappear", "login didAppear"}));
    EXPECT_EQ(order, (std::vector<std::string>{"completion"}));

    login->presentViewController(change, false);
    sim.runUntilIdle();
    take();
    // The root dismisses both screens at once.
    root->dismissViewController(true, [&] { order.push_back("all closed"); });
    sim.advance(0.3);
    // Only the top and the presenter hear of it; the middle screen goes quietly.
    EXPECT_EQ(take(),
              (Log{"change willDisappear", "root willAppear", "change didDisappear", "root didAppear"}));
    EXPECT_EQ(order.back(), "all closed");
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(login->presentingViewController(), nullptr);
    EXPECT_NE(root->view()->window(), nullptr);
    EXPECT_EQ(login->view()->window(), nullptr);
}

// Pushes onto a navigation stack, checks the stack owner, then pops back to the root.
TEST_F(Controllers, NavigationPushPopAndParents) {
    auto home = page("home"), detail = page("detail"), deeper = page("deeper");
    auto navigation = NavigationController::make(home);
    navigation->setNavigationBarHidden(true);
    sim.show(navigation);
    take();
    navigation->pushViewController(detail, true);
    EXPECT_EQ(detail->navigationController(), navigation);
    EXPECT_EQ(take(),
              (Log{"detail loadView", "detail viewDidLoad", "home willDisappear", "detail willAppear"}));
    sim.advance(0.3);
    EXPECT_EQ(take(), (Log{"home didDisappear", "detail didAppear"}));
    navigation->pushViewController(deeper, false);
    sim.runUntilIdle();
    take();
    // The popped screens come back bottom first. The stack keeps only the root.
    auto popped = navigation->popToRootViewController(true);
    EXPECT_EQ(popped, (std::vector<std::shared_ptr<ViewController>>{detail, deeper}));
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    sim.advance(0.3);
    // Only the top screen and the root get callbacks. The detail screen in between gets none.
    EXPECT_EQ(take(),
              (Log{"deeper willDisappear", "home willAppear", "deeper didDisappear", "home didAppear"}));
    EXPECT_EQ(deeper->parentViewController(), nullptr);
    // Popping at the root returns nullptr and leaves the stack as it is.
    EXPECT_EQ(navigation->popViewController(true), nullptr); // the root stays
}

TEST_F(Controllers, AScreenUncoveredWithoutAnimationTakesTheNextTapAtOnce) {
    auto home = page("home"), detail = page("detail");
    auto navigation = NavigationController::make(home);
    sim.show(navigation);
    auto button = Button::make(ButtonType::Custom, {0, 100, 200, 60});
    int taps = 0;
    button->addTarget([&](Button&) { ++taps; }, ControlEvent::TouchUpInside);
    home->view()->addSubview(button);
    navigation->pushViewController(detail, false);
    sim.runUntilIdle();
    // tap returns false when another screen covers the button.
    EXPECT_FALSE(sim.tap(button)) << "the detail covers it";

    take();
    // Without animation the simulator is not advanced before the tap, so the uncovered screen must
    // take it at once.
    navigation->popToRootViewController(false);
    ASSERT_TRUE(sim.tap(button));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(detail->view()->superview(), nullptr);
    EXPECT_EQ(take(),
              (Log{"detail willDisappear", "home willAppear", "detail didDisappear", "home didAppear"}));
}

TEST_F(Controllers, EdgeSwipePopsWithAppearanceCallsOnly) {
    auto home = page("home"), detail = page("detail");
    auto navigation = NavigationController::make(home);
    sim.show(navigation);
    // The swipe gesture itself succeeds, but at the root there is nothing to pop.
    EXPECT_TRUE(sim.swipeFromLeftEdge());
    sim.advance(0.5);
    take();
    EXPECT_EQ(navigation->viewControllers().size(), 1u); // a swipe at the root does nothing

    navigation->pushViewController(detail, false);
    sim.runUntilIdle();
    auto back = Button::make(ButtonType::Custom, {0, 20, 80, 44});
    int backTaps = 0;
    back->addTarget([&](Button&) { ++backTaps; }, ControlEvent::TouchUpInside);
    detail->view()->addSubview(back);
    take();
    // The drag starts in the middle of the screen, so it counts as a plain drag and must not pop.
    ASSERT_TRUE(sim.drag(detail->view(), {60, 0})); // a drag from the middle is no edge swipe
    EXPECT_EQ(navigation->topViewController(), detail);
    // The interrupted swipe logs the pop's "will" calls, then the reverse calls, then only the
    // "did" calls of the screens that stay.
    EXPECT_TRUE(sim.swipeFromLeftEdge(0.2)); // too short, and it rests: it falls back
    sim.advance(0.5);
    EXPECT_EQ(take(), (Log{"detail willDisappear", "home willAppear", "detail willAppear",
                           "home willDisappear", "detail didAppear", "home didDisappear"}));
    EXPECT_EQ(navigation->topViewController(), detail);
    EXPECT_TRUE(sim.swipeFromLeftEdge());
    sim.advance(0.5);
    EXPECT_EQ(take(),
              (Log{"detail willDisappear", "home willAppear", "detail didDisappear", "home didAppear"}));
    EXPECT_EQ(navigation->topViewController(), home);
    EXPECT_EQ(backTaps, 0);
    EXPECT_EQ(detail->view()->window(), nullptr);
    // After the swipe the detail view's transform must be back to identity, so it would show
    // unshifted if pushed again.
    EXPECT_TRUE(detail->view()->transform().isIdentity());
}

// A pop to the root (a logout) while a finger holds the back swipe over a screen two deep: the
// swipe gives way, the screen it was uncovering goes with the rest, and the next swipe works.
TEST_F(Controllers, APopToTheRootDuringAHeldEdgeSwipeLeavesTheSwipeWorking) {
    auto home = page("home"), detail = page("detail"), deeper = page("deeper"), next = page("next");
    auto navigation = NavigationController::make(home);
    sim.show(navigation);
    navigation->pushViewController(detail, false);
    navigation->pushViewController(deeper, false);
    sim.runUntilIdle();
    // With hold set, the finger stays down after the drag until sim.release().
    Simulator::Drag held;
    held.hold = true;
    // The drag starts at x = 2, at the left edge, and moves 150 to the right, so it starts a back
    // swipe over deeper.
    ASSERT_TRUE(sim.dragAt({2, 300}, {150, 0}, held));
    take();
    navigation->popToRootViewController(false);
    sim.release();
    sim.advance(1);
    // The detail screen, which the swipe was uncovering, gets its own will/did pair. Deeper gets
    // only didDisappear, and home appears.
    EXPECT_EQ(take(), (Log{"detail willDisappear", "detail didDisappear", "home willAppear",
                           "deeper didDisappear", "home didAppear"}));
    EXPECT_EQ(detail->view()->window(), nullptr) << "the screen the swipe uncovered stays";
    EXPECT_EQ(deeper->view()->window(), nullptr);
    EXPECT_TRUE(deeper->view()->transform().isIdentity());

    navigation->pushViewController(next, false);
    sim.runUntilIdle();
    EXPECT_TRUE(sim.swipeFromLeftEdge());
    sim.advance(1);
    // With next pushed, a full edge swipe must pop back to home.
    EXPECT_EQ(navigation->topViewController(), home) << "the back swipe no longer begins";
}

// A screen pushed inside a presented navigation stack can dismiss that whole stack from within.
TEST_F(Controllers, AScreenInsideAPresentedStackDismissesTheWholeStack) {
    auto home = page("home"), change = page("change"), login = page("login");
    auto root = NavigationController::make(home);
    sim.show(root);
    auto modal = NavigationController::make(change);
    modal->setNavigationBarHidden(true);
    home->presentViewController(modal, true); // from a child: the stack's root presents
    sim.advance(0.3);
    modal->pushViewController(login, false);
    sim.runUntilIdle();
    // Screens pushed inside the presented stack report the outer navigation as their presenter.
    EXPECT_EQ(login->presentingViewController(), root);
    EXPECT_EQ(home->presentedViewController(), modal);
    take();
    bool closed = false;
    login->dismissViewController(true, [&] { closed = true; });
    sim.advance(0.3);
    EXPECT_TRUE(closed);
    EXPECT_EQ(take(),
              (Log{"login willDisappear", "home willAppear", "login didDisappear", "home didAppear"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // After the dismissal the home screen must be on screen again.
    EXPECT_TRUE(sim.isVisible(*home->view()));
}

namespace {
// A button across the top of a screen, where the next screen has its own: a second tap while
// screens slide would land on one of them.
void addTopButton(ViewController& screen, std::function<void()> action) {
    // Full width and 44 high from y = 20, so topButton at (160, 42) is its centre: 20 + 44 / 2 =
    // 42.
    auto button = Button::make(ButtonType::Custom, {0, 20, 320, 44});
    button->addTarget([action = std::move(action)](Button&) { action(); }, ControlEvent::TouchUpInside);
    screen.view()->addSubview(button);
}
constexpr Point topButton{160, 42};
// A hurried double tap on it, 0.1 s apart; then the slide it started ends.
void tapTwiceAndWait(Simulator& sim) {
    // The first tap starts a transition. The second tap, 0.1 s later, falls while the screens are
    // still sliding.
    ASSERT_TRUE(sim.tapAt(topButton));
    sim.advance(0.1);
    ASSERT_TRUE(sim.tapAt(topButton));
    // Waiting a full transitionDuration after the second tap lets the slide started by the first
    // tap finish.
    sim.advance(ViewController::transitionDuration);
}
} // namespace

TEST_F(Controllers, WhileAPushOrAPopSlidesNoScreenTakesATap) {
    auto home = page("home"), detail = page("detail");
    auto navigation = NavigationController::make(home);
    sim.show(navigation);
    int opened = 0, closed = 0;
    addTopButton(*home, [&] {
        ++opened;
        navigation->pushViewController(detail, true);
    });
    addTopButton(*detail, [&] {
        ++closed;
        navigation->popViewController(true);
    });

    // Push: if taps were not held, the second tap would hit the detail screen's button as it
    // slides in.
    tapTwiceAndWait(sim);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 0) << "the screen coming in took the second tap";
    EXPECT_EQ(navigation->topViewController(), detail);

    // Pop: if taps were not held, the second tap could hit the leaving detail button or the home
    // button under it.
    tapTwiceAndWait(sim);
    EXPECT_EQ(closed, 1) << "the leaving screen took the second tap";
    EXPECT_EQ(opened, 1) << "the screen underneath took the second tap";
    EXPECT_EQ(navigation->topViewController(), home);

    // Pushes again. The advance after it lets that push finish before the test ends.
    ASSERT_TRUE(sim.tapAt(topButton));
    EXPECT_EQ(opened, 2) << "once the slide is over, taps land again";
    sim.advance(ViewController::transitionDuration);
}

TEST_F(Controllers, WhileAModalScreenComesOrGoesNoScreenTakesATap) {
    auto root = page("root"), login = page("login");
    sim.show(root);
    int presented = 0, dismissed = 0;
    addTopButton(*root, [&] {
        ++presented;
        root->presentViewController(login, true);
    });
    // The dismissed count goes up only in the completion, so it counts dismissals that finished.
    addTopButton(*login, [&] { login->dismissViewController(true, [&] { ++dismissed; }); });

    tapTwiceAndWait(sim);
    EXPECT_EQ(dismissed, 0) << "the screen coming in took the second tap";
    EXPECT_EQ(root->presentedViewController(), login);
    // Drops the log from the present, so the next check sees only the dismissal's callbacks.
    take();

    tapTwiceAndWait(sim);
    EXPECT_EQ(dismissed, 1) << "the leaving screen took the second tap";
    EXPECT_EQ(presented, 1) << "the screen underneath took the second tap";
    EXPECT_EQ(take(),
              (Log{"login willDisappear", "root willAppear", "login didDisappear", "root didAppear"}));

    ASSERT_TRUE(sim.tapAt(topButton));
    EXPECT_EQ(presented, 2) << "once the screen is gone, taps land again";
    sim.advance(ViewController::transitionDuration);
}

// A slide begun before the navigation's view loads has nothing to hold; one begun during it, once
// the view is there, still holds the taps.
TEST_F(Controllers, APushDuringASlideBegunBeforeTheViewLoadedStillHoldsTheTaps) {
    auto home = page("home"), list = page("list"), detail = page("detail");
    auto navigation = NavigationController::make(home);
    // The push happens while the navigation view is not loaded yet, so no slide has started when
    // show() runs.
    navigation->pushViewController(list, true);
    ASSERT_FALSE(navigation->isViewLoaded());
    sim.show(navigation);
    int opened = 0, closed = 0;
    addTopButton(*list, [&] {
        ++opened;
        navigation->pushViewController(detail, true);
    });
    addTopButton(*detail, [&] { ++closed; });

    // list's button pushes detail while the earlier slide may still run. The second tap must still
    // be held.
    tapTwiceAndWait(sim);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 0) << "the screen coming in took the second tap";
    EXPECT_EQ(navigation->topViewController(), detail);

    // No wait is needed here because tapTwiceAndWait already let the slides finish.
    ASSERT_TRUE(sim.tapAt(topButton));
    EXPECT_EQ(closed, 1) << "once the slides are over, taps land again";
}
